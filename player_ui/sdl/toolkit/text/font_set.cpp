// The font set: creating, the size entries of the text scales, the text and width caches, and
// drawing. SDL_ttf has no font copies here, so every size entry opens its fonts afresh from the
// font file's bytes, which the set keeps for as long as any font reads from them.

#include "player_ui/sdl/toolkit/text/font_set.h"

#include <SDL_ttf.h>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zel::player_ui::sdl {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026
constexpr int kNormalKey = 20;                          // text scale 1
constexpr int kSmallestKey = 5;                         // text scale 0.25
// Fractional point sizes: the size is given in 1/72 points at 1 dot per inch.
constexpr float kSizeSteps = 72;
constexpr unsigned kSizeDpi = 1;

std::expected<std::vector<unsigned char>, std::string> readFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::unexpected(std::string(std::strerror(errno)));
  std::vector<unsigned char> bytes;
  std::array<unsigned char, 65536> chunk{};
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + got);
    if (got == chunk.size()) continue;
    if (std::ferror(file) != 0) {
      const int error = errno;
      std::fclose(file);
      return std::unexpected(std::string(std::strerror(error)));
    }
    break;
  }
  std::fclose(file);
  return bytes;
}

// The bytes taken by the first `characters` UTF-8 characters of the text, at most all of it.
// Only the valid start of the text is stepped through: a cut never lands inside a character, and
// one in a damaged tail ends where the damage begins.
std::size_t utf8PrefixBytes(std::string_view text, int characters) {
  const char* const begin = text.data();
  const char* const valid = utf8::find_invalid(begin, begin + text.size());
  const char* at = begin;
  for (int n = 0; n < characters && at < valid; ++n) utf8::unchecked::next(at);
  return static_cast<std::size_t>(at - begin);
}

}  // namespace

std::expected<std::unique_ptr<FontSet>, std::string> FontSet::create(
    SDL_Renderer* renderer, const std::filesystem::path& fontPath) {
  if (renderer == nullptr) return std::unexpected("cannot create text engine: no renderer");
  // SDL_ttf counts its users; each set holds one use until it is destroyed.
  if (TTF_Init() != 0)
    return std::unexpected(std::string("cannot create text engine: ") + SDL_GetError());
  const std::string openError = "cannot open font " + fontPath.string() + ": ";
  auto bytes = readFile(fontPath);
  if (!bytes) {
    TTF_Quit();
    return std::unexpected(openError + bytes.error());
  }
  // The fonts read the bytes through a memory stream, which takes an int size.
  if (bytes->empty() || bytes->size() > static_cast<std::size_t>(INT_MAX)) {
    TTF_Quit();
    return std::unexpected(openError +
                           (bytes->empty() ? "the file is empty" : "the file is too large"));
  }
  std::unique_ptr<FontSet> set(new FontSet(renderer, std::move(*bytes)));
  for (const float points : {kNormalPoints, kLargePoints}) {
    if (!set->openFont(points)) return std::unexpected(openError + SDL_GetError());
  }
  set->current_ = set->sizeEntry(set->textScaleKey_);
  return set;
}

FontSet::FontSet(SDL_Renderer* renderer, std::vector<unsigned char> fontBytes)
    : renderer_(renderer), fontBytes_(std::move(fontBytes)) {}

FontSet::~FontSet() {
  clearSizes();
  TTF_Quit();
}

// ---- Scales and size entries ----

void FontSet::setDisplayScale(float density) {
  if (density == displayScale_ || !(density > 0)) return;
  displayScale_ = density;
  clearSizes();
  current_ = sizeEntry(textScaleKey_);
}

void FontSet::setTextScale(float factor) {
  const long rounded = std::lroundf(factor * 20);
  const int key = static_cast<int>(std::clamp<long>(rounded, kSmallestKey, INT_MAX));
  if (key == textScaleKey_ && current_ != nullptr) return;
  textScaleKey_ = key;
  current_ = sizeEntry(key);
}

FontSet::SizeEntry* FontSet::sizeEntry(int key) {
  if (const auto found = sizes_.find(key); found != sizes_.end()) return found->second.get();
  if (sizes_.size() >= kMaxSizeEntries) evictOneSize();
  auto entry = std::make_unique<SizeEntry>();
  entry->fonts[static_cast<std::size_t>(FontKind::Normal)].baseSize = kNormalPoints;
  entry->fonts[static_cast<std::size_t>(FontKind::Large)].baseSize = kLargePoints;
  for (FontEntry& font : entry->fonts)
    font.font = openFont(font.baseSize * displayScale_ * static_cast<float>(key) / kNormalKey);
  SizeEntry* made = entry.get();
  sizes_.emplace(key, std::move(entry));
  ages_.push_back(key);
  return made;
}

// Drops the oldest made entry that is not current (the oldest when none is); nothing when every
// entry is current.
void FontSet::evictOneSize() {
  for (auto age = ages_.begin(); age != ages_.end(); ++age) {
    const auto found = sizes_.find(*age);
    if (found->second.get() == current_) continue;
    sizes_.erase(found);
    ages_.erase(age);
    return;
  }
}

void FontSet::clearSizes() {
  sizes_.clear();
  ages_.clear();
  current_ = nullptr;
}

FontPtr FontSet::openFont(float points) const {
  SDL_RWops* source = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
  if (source == nullptr) return nullptr;
  const long steps = std::clamp<long>(std::lroundf(points * kSizeSteps), 1, INT_MAX);
  // The font owns the stream from here, also when opening fails.
  return FontPtr(TTF_OpenFontDPIRW(source, 1, static_cast<int>(steps), kSizeDpi, kSizeDpi));
}

// ---- Caches ----

const FontSet::TextObject* FontSet::cachedText(FontEntry& entry, std::string_view text) {
  if (const auto found = entry.texts.find(text); found != entry.texts.end()) return &found->second;
  if (!entry.font) return nullptr;

  std::string key(text);
  SurfacePtr surface(
      TTF_RenderUTF8_Blended(entry.font.get(), key.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) return nullptr;
  TextObject made{TexturePtr(SDL_CreateTextureFromSurface(renderer_, surface.get())), surface->w,
                  surface->h};
  if (!made.texture) return nullptr;
  SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);

  const std::size_t bytes = static_cast<std::size_t>(made.width) * made.height * 4 + key.size();
  if (entry.texts.size() >= kMaxCachedTexts || entry.textBytes + bytes > kMaxCachedTextBytes) {
    entry.texts.clear();
    entry.widths.clear();
    entry.textBytes = 0;
  }
  entry.textBytes += bytes;
  return &entry.texts.emplace(std::move(key), std::move(made)).first->second;
}

float FontSet::textWidth(std::string_view text, FontKind kind) {
  if (text.empty()) return 0;
  FontEntry& entry = currentFont(kind);
  if (const auto found = entry.widths.find(text); found != entry.widths.end()) return found->second;
  std::string key(text);
  float width = 0;
  int pixelsWide = 0;
  int pixelsHigh = 0;
  if (entry.font && TTF_SizeUTF8(entry.font.get(), key.c_str(), &pixelsWide, &pixelsHigh) == 0)
    width = static_cast<float>(pixelsWide) / displayScale_;
  if (entry.widths.size() < kMaxCachedWidths) entry.widths.emplace(std::move(key), width);
  return width;
}

float FontSet::lineHeight(FontKind kind) {
  const FontEntry& entry = currentFont(kind);
  if (!entry.font) return 0;
  return static_cast<float>(TTF_FontHeight(entry.font.get())) / displayScale_;
}

// ---- Drawing ----

void FontSet::drawText(Point p, std::string_view text, Color color, FontKind kind,
                       int mirrorHeight) {
  if (text.empty()) return;
  const TextObject* object = cachedText(currentFont(kind), text);
  if (object == nullptr) return;
  SDL_Texture* texture = object->texture.get();
  SDL_SetTextureColorMod(texture, redOf(color), greenOf(color), blueOf(color));
  SDL_SetTextureAlphaMod(texture, alphaOf(color));
  SDL_Rect target{static_cast<int>(std::roundf(p.x * displayScale_)),
                  static_cast<int>(std::roundf(p.y * displayScale_)), object->width,
                  object->height};
  if (mirrorHeight <= 0) {
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
    return;
  }
  target.y = mirrorHeight - target.y - target.h;
  SDL_RenderCopyEx(renderer_, texture, nullptr, &target, 0, nullptr, SDL_FLIP_VERTICAL);
}

void FontSet::drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) {
  drawText(p, fittedText(text, maxWidth), color, FontKind::Normal);
}

std::string_view FontSet::fittedText(std::string_view text, float maxWidth) {
  const float width = textWidth(text, FontKind::Normal);
  if (displayScale_ * maxWidth + 0.5f >= displayScale_ * width) return text;
  const float ellipsis = textWidth(kEllipsis, FontKind::Normal);
  const float room = (maxWidth - ellipsis) * displayScale_;  // pixels
  if (room <= 0) return {};
  // A text-cache flush leaves the cuts alone, so the cut stays valid while it is drawn.
  return fittedCut(currentFont(FontKind::Normal), text, static_cast<int>(room));
}

std::optional<SDL_Point> FontSet::textPixels(std::string_view text, FontKind kind) {
  if (text.empty()) return std::nullopt;
  const TextObject* object = cachedText(currentFont(kind), text);
  if (object == nullptr) return std::nullopt;
  return SDL_Point{object->width, object->height};
}

// The text's longest beginning of whole characters that fits into roomPixels, followed by "…";
// the ellipsis alone when the font cannot measure the text.
const std::string& FontSet::fittedCut(FontEntry& entry, std::string_view text, int roomPixels) {
  auto found = entry.cuts.find(text);
  if (found != entry.cuts.end() && found->second.roomPixels == roomPixels)
    return found->second.drawn;

  std::string key(text);
  int characters = 0;
  int extent = 0;
  if (!entry.font ||
      TTF_MeasureUTF8(entry.font.get(), key.c_str(), roomPixels, &extent, &characters) != 0)
    characters = 0;
  FittedCut cut{roomPixels, std::string(text.substr(0, utf8PrefixBytes(text, characters)))};
  cut.drawn += kEllipsis;

  if (found != entry.cuts.end()) {
    found->second = std::move(cut);
    return found->second.drawn;
  }
  if (entry.cuts.size() >= kMaxCachedCuts) entry.cuts.clear();
  return entry.cuts.emplace(std::move(key), std::move(cut)).first->second.drawn;
}

// ---- What the set holds ----

std::vector<int> FontSet::sizeKeys() const {
  std::vector<int> keys;
  keys.reserve(sizes_.size());
  for (const auto& [key, entry] : sizes_) keys.push_back(key);
  return keys;
}

std::size_t FontSet::cachedTextCount(FontKind kind) const { return currentFont(kind).texts.size(); }

std::size_t FontSet::cachedTextBytes(FontKind kind) const { return currentFont(kind).textBytes; }

std::size_t FontSet::cachedWidthCount(FontKind kind) const {
  return currentFont(kind).widths.size();
}

std::size_t FontSet::cachedCutCount() const { return currentFont(FontKind::Normal).cuts.size(); }

bool FontSet::hasCachedText(std::string_view text, FontKind kind) const {
  return currentFont(kind).texts.contains(text);
}

}  // namespace zel::player_ui::sdl
