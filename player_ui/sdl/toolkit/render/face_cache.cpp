// Sections: drawing a recorded command again; ageing the commands; splitting a frame into face
// and fresh commands; the texture; one frame.

#include "player_ui/sdl/toolkit/render/face_cache.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "player_ui/sdl/toolkit/render/sdl_canvas.h"

namespace zel::player_ui::sdl {
namespace {

// ---- Drawing a recorded command again ----

// Draws commands through SdlCanvas with the clip and text scale each was recorded with, so that
// the renderer gets the very calls the views made.
class Replay {
 public:
  Replay(SDL_Renderer* renderer, FontSet& fonts, LogoCache* logos, float scale, int mirrorHeight)
      : renderer_(renderer),
        fonts_(fonts),
        scale_(scale),
        canvas_(renderer, fonts, logos, scale, mirrorHeight) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  ~Replay() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    fonts_.setTextScale(1);
  }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  void draw(const DrawCommand& c) {
    if (c.kind == DrawKind::Clear) {
      SDL_SetRenderDrawColor(renderer_, redOf(c.color), greenOf(c.color), blueOf(c.color),
                             alphaOf(c.color));
      SDL_RenderClear(renderer_);
      return;
    }
    if (!clipIsCommands_ || c.clip != clip_) {
      canvas_.setClip(c.clip);
      clip_ = c.clip;
      clipIsCommands_ = true;
    }
    drawClipped(c);
  }

  // The part of the command inside `area` (pixels of the window), nothing outside it.
  void drawWithin(const DrawCommand& c, const SDL_Rect& area) {
    SDL_Rect within = area;
    if (c.clip) {
      const SDL_Rect clip = clipPixels(*c.clip, scale_);
      if (SDL_IntersectRect(&clip, &area, &within) != SDL_TRUE) return;
    }
    SDL_RenderSetClipRect(renderer_, &within);
    clipIsCommands_ = false;
    drawClipped(c);
  }

 private:
  void drawClipped(const DrawCommand& c) {
    switch (c.kind) {
      case DrawKind::FillRect:
        canvas_.fillRect(c.rect, c.color);
        return;
      case DrawKind::FillTriangle:
        canvas_.fillTriangle(c.points[0], c.points[1], c.points[2], c.color);
        return;
      case DrawKind::FillRoundedRect:
        canvas_.fillRoundedRect(c.rect, c.radius, c.color, c.bottom);
        return;
      case DrawKind::Text:
      case DrawKind::LargeText:
        if (fonts_.textScaleKey() != c.textScaleKey)
          canvas_.setTextScale(static_cast<float>(c.textScaleKey) / 20);
        if (c.kind == DrawKind::Text)
          canvas_.drawText(c.points[0], c.text, c.color);
        else
          canvas_.drawLargeText(c.points[0], c.text, c.color);
        return;
      case DrawKind::Logo:
        canvas_.drawLogo(c.logo, c.rect, c.alpha);
        return;
      case DrawKind::Clear:
        return;
    }
  }

  SDL_Renderer* renderer_;
  FontSet& fonts_;
  float scale_;
  SdlCanvas canvas_;
  std::optional<Rect> clip_;
  bool clipIsCommands_ = true;  // the renderer's clip is clip_, not one drawWithin set
};

bool isOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  return std::strncmp(info.name, "opengl", 6) == 0;
}

}  // namespace

SDL_Point renderTargetPixels(SDL_Renderer* renderer) {
  SDL_Point size{0, 0};
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
    SDL_QueryTexture(target, nullptr, nullptr, &size.x, &size.y);
    return size;
  }
  SDL_GetRendererOutputSize(renderer, &size.x, &size.y);
  return size;
}

FaceCache::FaceCache(SDL_Renderer* renderer) : renderer_(renderer), mirrored_(isOpenGl(renderer)) {}

void FaceCache::drop() {
  dropTexture();
  forgetShown();
}

void FaceCache::dropTexture() {
  texture_.reset();
  faceDrawn_.clear();
  faceValid_ = false;
}

bool FaceCache::showsAlready(const std::vector<DrawCommand>& frame, SDL_Point size) const {
  if (!shownValid_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
  // The renderer may have taken the window's new size since (its surface, its buffers).
  if (size.x != shownSize_.x || size.y != shownSize_.y) return false;
  if (frame.size() != shown_.size()) return false;
  for (std::size_t i = 0; i < frame.size(); ++i)
    if (!frame[i].sameDrawing(shown_[i]) || !SDL_RectEquals(&frame[i].box, &shown_[i].box))
      return false;
  return true;
}

// ---- Ageing the commands ----

void FaceCache::age(const std::vector<DrawCommand>& frame) {
  nextAges_.reset(frame.size());
  seen_.reset(frame.size());
  frameAges_.resize(frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Equal commands are told apart by how many came before them in the frame.
    int& earlier = seen_[frame[i].hash];
    const std::uint64_t key =
        frame[i].hash + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(earlier);
    ++earlier;
    const int* last = ages_.find(key);
    const int age = last == nullptr ? 1 : std::min(*last + 1, kSettleFrames);
    nextAges_[key] = age;
    frameAges_[i] = age;
  }
  std::swap(ages_, nextAges_);
}

// ---- Splitting a frame into face and fresh commands ----

// A settled command joins the face unless it touches a cell that a fresh command drawn before it
// touched: then it is drawn afresh as well, after that one, and marks its own cells. At every
// pixel the face's commands thus come first, in their order, and the fresh ones after them.
void FaceCache::split(const std::vector<DrawCommand>& frame, int widthPixels, int heightPixels) {
  const int columns = (widthPixels + kCellPixels - 1) / kCellPixels;
  const int rows = (heightPixels + kCellPixels - 1) / kCellPixels;
  freshCells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  inFace_.assign(frame.size(), false);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const SDL_Rect& box = frame[i].box;
    const int c0 = std::clamp(box.x / kCellPixels, 0, columns - 1);
    const int c1 = std::clamp((box.x + box.w - 1) / kCellPixels, 0, columns - 1);
    const int r0 = std::clamp(box.y / kCellPixels, 0, rows - 1);
    const int r1 = std::clamp((box.y + box.h - 1) / kCellPixels, 0, rows - 1);
    bool face = !frame[i].moving && frameAges_[i] >= kSettleFrames;
    for (int r = r0; face && r <= r1; ++r)
      for (int c = c0; face && c <= c1; ++c)
        if (freshCells_[static_cast<std::size_t>(r) * columns + c] != 0) face = false;
    inFace_[i] = face;
    if (face) continue;
    for (int r = r0; r <= r1; ++r)
      std::fill_n(freshCells_.begin() + static_cast<std::ptrdiff_t>(r) * columns + c0, c1 - c0 + 1,
                  std::uint8_t{1});
  }
}

bool FaceCache::faceChanged(const std::vector<DrawCommand>& frame) const {
  if (!faceValid_) return true;
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (!inFace_[i]) continue;
    if (drawn >= faceDrawn_.size() || !frame[i].sameDrawing(faceDrawn_[drawn])) return true;
    ++drawn;
  }
  return drawn != faceDrawn_.size();
}

// ---- The texture ----

bool FaceCache::ensureTexture(int widthPixels, int heightPixels) {
  if (texture_ && textureWidth_ == widthPixels && textureHeight_ == heightPixels) return true;
  dropTexture();
  if (SDL_RenderTargetSupported(renderer_) != SDL_TRUE) return false;
  texture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   widthPixels, heightPixels));
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  // Every pixel of the face is opaque (it starts with the window's clear): copied, not blended.
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  textureWidth_ = widthPixels;
  textureHeight_ = heightPixels;
  return true;
}

void FaceCache::renderFace(const std::vector<DrawCommand>& frame, FontSet& fonts, LogoCache* logos,
                           float scale, int heightPixels) {
  faceDrawn_.clear();
  faceValid_ = false;
  // Whoever draws the frame may have a target of its own: it gets it back.
  SDL_Texture* const frameTarget = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, texture_.get()) != 0) return;
  {
    Replay replay(renderer_, fonts, logos, scale, mirrored_ ? heightPixels : 0);
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (!inFace_[i]) continue;
      replay.draw(frame[i]);
      faceDrawn_.push_back(frame[i]);
    }
  }
  if (SDL_SetRenderTarget(renderer_, frameTarget) != 0) {
    faceDrawn_.clear();
    return;
  }
  faceValid_ = true;
  textureScale_ = scale;
  ++faceRenders_;
}

// ---- One frame ----

bool FaceCache::draw(std::vector<DrawCommand> frame, FontSet& fonts, LogoCache* logos, float scale,
                     bool mayKeep, bool onlyChanges) {
  const SDL_Point size = renderTargetPixels(renderer_);
  const int width = size.x;
  const int height = size.y;
  // Kept frames age their commands too: the face is ready when something changes.
  age(frame);
  if (mayKeep && drawsBeforeKeeping_ == 0 && showsAlready(frame, size)) return false;
  const bool settled = drawsBeforeKeeping_ == 0;
  if (drawsBeforeKeeping_ > 0) --drawsBeforeKeeping_;
  if (width <= 0 || height <= 0) {
    inFace_.assign(frame.size(), false);
  } else {
    split(frame, width, height);
  }
  // The face starts with the frame's clear; without it there is nothing worth keeping.
  const bool faceStarts = !frame.empty() && frame.front().kind == DrawKind::Clear && inFace_[0];
  const bool usedFaceBefore = lastUsedFace_;
  lastUsedFace_ = enabled_ && faceStarts && ensureTexture(width, height);
  bool faceRedrawn = false;
  if (lastUsedFace_ && (textureScale_ != scale || faceChanged(frame))) {
    renderFace(frame, fonts, logos, scale, height);
    faceRedrawn = true;
  }
  lastUsedFace_ = lastUsedFace_ && faceValid_;
  // The window holds the last frame: only the cells drawn afresh in it or in this one can differ.
  const bool changesOnly = onlyChanges && settled && shownValid_ && usedFaceBefore &&
                           lastUsedFace_ && !faceRedrawn && size.x == shownSize_.x &&
                           size.y == shownSize_.y && SDL_GetRenderTarget(renderer_) == nullptr;
  if (changesOnly)
    drawChanges(frame, fonts, logos, scale, width, height);
  else
    drawWhole(frame, fonts, logos, scale, width, height);
  std::swap(shownFreshCells_, freshCells_);
  shownValid_ = SDL_GetRenderTarget(renderer_) == nullptr;
  shown_ = std::move(frame);
  shownSize_ = size;
  ++framesDrawn_;
  return true;
}

void FaceCache::drawWhole(const std::vector<DrawCommand>& frame, FontSet& fonts, LogoCache* logos,
                          float scale, int width, int height) {
  lastFresh_ = 0;
  Replay replay(renderer_, fonts, logos, scale, 0);
  if (lastUsedFace_)
    SDL_RenderCopyEx(renderer_, texture_.get(), nullptr, nullptr, 0, nullptr,
                     mirrored_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (lastUsedFace_ && inFace_[i]) continue;
    replay.draw(frame[i]);
    ++lastFresh_;
  }
  areas_.assign(1, SDL_Rect{0, 0, std::max(width, 0), std::max(height, 0)});
}

void FaceCache::drawChanges(const std::vector<DrawCommand>& frame, FontSet& fonts,
                            LogoCache* logos, float scale, int width, int height) {
  lastFresh_ = 0;
  changedAreas(width, height);
  Replay replay(renderer_, fonts, logos, scale, 0);
  for (const SDL_Rect& area : areas_) {
    SDL_RenderSetClipRect(renderer_, &area);
    const SDL_Rect source{area.x, mirrored_ ? height - area.y - area.h : area.y, area.w, area.h};
    SDL_RenderCopyEx(renderer_, texture_.get(), &source, &area, 0, nullptr,
                     mirrored_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (inFace_[i] || SDL_HasIntersection(&frame[i].box, &area) != SDL_TRUE) continue;
      replay.drawWithin(frame[i], area);
      ++lastFresh_;
    }
  }
}

// The cells drawn afresh in the last frame or in this one, as rectangles of pixels: runs of
// cells in a row, with the rows below that have the same run joined to them.
void FaceCache::changedAreas(int width, int height) {
  const int columns = (width + kCellPixels - 1) / kCellPixels;
  const int rows = (height + kCellPixels - 1) / kCellPixels;
  areas_.clear();
  std::vector<std::size_t>& open = openAreas_;
  open.clear();
  for (int r = 0; r < rows; ++r) {
    std::size_t kept = 0;
    const auto changed = [&](int c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
      return freshCells_[cell] != 0 || shownFreshCells_[cell] != 0;
    };
    for (int c = 0; c < columns;) {
      if (!changed(c)) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < columns && changed(c)) ++c;
      const SDL_Rect run{first * kCellPixels, r * kCellPixels, (c - first) * kCellPixels,
                         kCellPixels};
      // The same run in the row above grows downwards.
      bool joined = false;
      for (std::size_t k = 0; k < open.size(); ++k) {
        SDL_Rect& above = areas_[open[k]];
        if (above.x == run.x && above.w == run.w && above.y + above.h == run.y) {
          above.h += kCellPixels;
          std::swap(open[k], open[kept]);
          ++kept;
          joined = true;
          break;
        }
      }
      if (!joined) {
        areas_.push_back(run);
        open.push_back(areas_.size() - 1);
        std::swap(open.back(), open[kept]);
        ++kept;
      }
    }
    open.resize(kept);
  }
  for (SDL_Rect& area : areas_) {
    area.w = std::min(area.w, width - area.x);
    area.h = std::min(area.h, height - area.y);
  }
}

}  // namespace zel::player_ui::sdl
