// Drawing through the SDL renderer. Every operation ends in one renderer drawing call (the rounded
// rectangle's 28 triangles in one geometry call); the results of the renderer calls are ignored,
// so a failed call draws nothing and the frame goes on.

#include "player_ui/sdl/toolkit/render/sdl_canvas.h"

#include <array>
#include <cmath>

namespace zel::player_ui::sdl {
namespace {

// The rounded rectangle is a fan around its centre over 7 outline points per corner.
constexpr int kPointsPerCorner = 7;
constexpr int kOutlinePoints = 4 * kPointsPerCorner;
constexpr float kHalfPi = 1.5707963f;

// Each triangle joins the centre (0) to two neighbouring outline points. The remainder closes the
// fan: i = 0 gives 0, 1, 2 and i = 27 gives 0, 28, 1.
constexpr std::array<int, 3 * kOutlinePoints> fanIndices() {
  std::array<int, 3 * kOutlinePoints> indices{};
  for (int i = 0; i < kOutlinePoints; ++i) {
    indices[3 * i] = 0;
    indices[3 * i + 1] = i + 1;
    indices[3 * i + 2] = (i + 1) % kOutlinePoints + 1;
  }
  return indices;
}
constexpr std::array<int, 3 * kOutlinePoints> kFanIndices = fanIndices();

SDL_Color sdlColor(Color c) { return SDL_Color{redOf(c), greenOf(c), blueOf(c), alphaOf(c)}; }

// Expects t from 0 to 1, which keeps the result between the two bytes and so within range of the
// cast: 200 to 100 at t = 0.25 gives 175.
std::uint8_t mixByte(std::uint8_t from, std::uint8_t to, float t) {
  const float value =
      static_cast<float>(from) + t * (static_cast<float>(to) - static_cast<float>(from));
  return static_cast<std::uint8_t>(std::lroundf(value));
}

// The gradient's colour at fraction t of the height (0 at the top, 1 at the bottom).
SDL_Color gradientAt(Color top, Color bottom, float t) {
  return SDL_Color{mixByte(redOf(top), redOf(bottom), t), mixByte(greenOf(top), greenOf(bottom), t),
                   mixByte(blueOf(top), blueOf(bottom), t),
                   mixByte(alphaOf(top), alphaOf(bottom), t)};
}

}  // namespace

SDL_Rect clipPixels(const Rect& rect, float scale) {
  return SDL_Rect{static_cast<int>(std::floor(rect.x * scale)),
                  static_cast<int>(std::floor(rect.y * scale)),
                  static_cast<int>(std::ceil(rect.w * scale)),
                  static_cast<int>(std::ceil(rect.h * scale))};
}

void SdlCanvas::fillRect(const Rect& rect, Color color) {
  if (rect.empty()) return;
  // The height goes to targetY along with the position because a mirrored rectangle is placed by
  // its opposite edge.
  const SDL_FRect target{rect.x * scale_, targetY(rect.y * scale_, rect.h * scale_),
                         rect.w * scale_, rect.h * scale_};
  SDL_SetRenderDrawColor(renderer_, redOf(color), greenOf(color), blueOf(color), alphaOf(color));
  SDL_RenderFillRectF(renderer_, &target);
}

void SdlCanvas::fillTriangle(Point a, Point b, Point c, Color color) {
  const SDL_Color bytes = sdlColor(color);
  const std::array<SDL_Vertex, 3> vertices{
      SDL_Vertex{SDL_FPoint{a.x * scale_, targetY(a.y * scale_)}, bytes, SDL_FPoint{0, 0}},
      SDL_Vertex{SDL_FPoint{b.x * scale_, targetY(b.y * scale_)}, bytes, SDL_FPoint{0, 0}},
      SDL_Vertex{SDL_FPoint{c.x * scale_, targetY(c.y * scale_)}, bytes, SDL_FPoint{0, 0}},
  };
  // Without indices, the vertices are taken in order as one triangle; without a texture, their
  // texture coordinates have no effect.
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     nullptr, 0);
}

void SdlCanvas::fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) {
  if (rect.empty()) return;
  const float half = std::fmin(rect.w, rect.h) / 2;
  // Keeps opposite corners from overlapping: a 40 x 20 rectangle with radius 15 gets 10. A radius
  // of 0 puts all seven points of a corner on one spot, which leaves a plain rectangle.
  const float r = radius > half ? half : (radius < 0 ? 0 : radius);
  // The order (top left, top right, bottom right, bottom left) must match the angles in the loop
  // below, which start a quarter turn later for each corner.
  const std::array<SDL_FPoint, 4> centres{
      SDL_FPoint{rect.x + r, rect.y + r},
      SDL_FPoint{rect.x + rect.w - r, rect.y + r},
      SDL_FPoint{rect.x + rect.w - r, rect.y + rect.h - r},
      SDL_FPoint{rect.x + r, rect.y + rect.h - r},
  };

  // Vertex 0 is the centre, 1 to 28 the outline clockwise from (x, y + r); each vertex takes the
  // gradient's colour at its own height.
  std::array<SDL_Vertex, 1 + kOutlinePoints> vertices{};
  const SDL_FPoint centre{(rect.x + rect.w / 2) * scale_, targetY((rect.y + rect.h / 2) * scale_)};
  vertices[0] = SDL_Vertex{centre, gradientAt(top, bottom, 0.5f), SDL_FPoint{0, 0}};
  int next = 1;
  for (int corner = 0; corner < 4; ++corner) {
    for (int j = 0; j < kPointsPerCorner; ++j) {
      // With y pointing down, growing angles run clockwise. Corner 0 goes from 180 to 270 degrees
      // in steps of 15, from (x, y + r) to (x + r, y); dividing by 6 rather than 7 includes both
      // ends of the arc.
      const float angle = kHalfPi * static_cast<float>(2 + corner) +
                          kHalfPi * static_cast<float>(j) / (kPointsPerCorner - 1);
      const float px = centres[corner].x + r * SDL_cosf(angle);
      const float py = centres[corner].y + r * SDL_sinf(angle);
      // Taken from the height before mirroring, so the top colour stays at the shape's own top;
      // the clamp absorbs rounding in the sine.
      const float t = std::fmin(std::fmax((py - rect.y) / rect.h, 0.0f), 1.0f);
      vertices[next++] = SDL_Vertex{SDL_FPoint{px * scale_, targetY(py * scale_)},
                                    gradientAt(top, bottom, t), SDL_FPoint{0, 0}};
    }
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     kFanIndices.data(), static_cast<int>(kFanIndices.size()));
}

// Text is handed over in logical units with the mirror height; neither scale_ nor targetY is
// applied here.
void SdlCanvas::drawText(Point p, std::string_view text, Color color) {
  fonts_.drawText(p, text, color, FontKind::Normal, mirrorHeight_);
}

void SdlCanvas::drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) {
  fonts_.drawText(p, fonts_.fittedText(text, maxWidth), color, FontKind::Normal, mirrorHeight_);
}

float SdlCanvas::lineHeight() { return fonts_.lineHeight(FontKind::Normal); }

float SdlCanvas::textWidth(std::string_view text) {
  return fonts_.textWidth(text, FontKind::Normal);
}

void SdlCanvas::drawLargeText(Point p, std::string_view text, Color color) {
  fonts_.drawText(p, text, color, FontKind::Large, mirrorHeight_);
}

float SdlCanvas::largeLineHeight() { return fonts_.lineHeight(FontKind::Large); }

float SdlCanvas::largeTextWidth(std::string_view text) {
  return fonts_.textWidth(text, FontKind::Large);
}

// Changes the font set itself, so the factor outlasts this call and applies to the measuring
// methods as well as to drawing.
void SdlCanvas::setTextScale(float factor) { fonts_.setTextScale(factor); }

void SdlCanvas::drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) {
  SDL_FRect target{rect.x * scale_, rect.y * scale_, rect.w * scale_, rect.h * scale_};
  const long width = std::lroundf(target.w);
  const long height = std::lroundf(target.h);
  if (logos_ == nullptr || width <= 0 || height <= 0) return;
  SDL_Texture* texture = logos_->texture(logo, static_cast<int>(width), static_cast<int>(height));
  if (texture == nullptr) return;
  // The alpha is state kept by the texture, not by the copy, so it is set before each draw;
  // otherwise the value of an earlier draw would still apply.
  SDL_SetTextureAlphaMod(texture, alpha);
  if (mirrorHeight_ <= 0) {
    SDL_RenderCopyF(renderer_, texture, nullptr, &target);
    return;
  }
  // Mirroring moves the rectangle, but the picture inside must be flipped too, or it would be
  // upside down relative to the shapes around it.
  target.y = targetY(target.y, target.h);
  SDL_RenderCopyExF(renderer_, texture, nullptr, &target, 0, nullptr, SDL_FLIP_VERTICAL);
}

void SdlCanvas::setClip(const std::optional<Rect>& rect) {
  if (!rect) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // A clip without area hides everything drawn after it.
  SDL_Rect clip = clipPixels(*rect, scale_);
  // Mirrored after rounding, so the clip covers exactly as many rows as it would unmirrored: in a
  // target 600 high, y = 100 with h = 50 becomes y = 450.
  if (mirrorHeight_ > 0) clip.y = mirrorHeight_ - clip.y - clip.h;
  SDL_RenderSetClipRect(renderer_, &clip);
}

}  // namespace zel::player_ui::sdl
