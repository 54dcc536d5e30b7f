/*
 * Turns canvas calls into a list of drawing commands. Each shape, text or logo call fills in a
 * command in logical units, works out the pixels it may touch and hands both to keep(), which cuts
 * that box to the target and the clip, drops the command when nothing is left, and otherwise
 * stamps it with the clip, the moving mark and a hash. The clip and the moving depth affect only
 * commands recorded after they change. Measuring and the text scale go straight to the font set,
 * so text is measured at the scale in force when it is recorded.
 */
#include "player_ui/sdl/toolkit/render/frame_recorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "player_ui/sdl/toolkit/render/sdl_canvas.h"

namespace zel::player_ui::sdl {
namespace {

// One more pixel on each side than the shape's extent: the rasteriser's rounding of an edge
// never reaches further.
constexpr int kBoxSlack = 1;

// Mixes values one after another into 64 bits; the order counts, so swapping two fields gives
// another hash.
class Hasher {
 public:
  void add(std::uint64_t value) {
    value_ ^= value + 0x9E3779B97F4A7C15ull + (value_ << 6) + (value_ >> 2);
  }
  // Hashes the exact bits, without tolerance: a shape that moves by a fraction of a pixel is a
  // different command.
  void add(float value) { add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
  void add(const Rect& r) {
    add(r.x);
    add(r.y);
    add(r.w);
    add(r.h);
  }
  void add(std::string_view text) { add(std::uint64_t{std::hash<std::string_view>{}(text)}); }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0x84222325CBF29CE4ull;
};

// The box and the moving mark are not mixed in, so equal hashes say nothing about either.
std::uint64_t hashOf(const DrawCommand& c) {
  Hasher h;
  h.add(std::uint64_t{static_cast<std::uint8_t>(c.kind)});
  h.add(c.rect);
  for (const Point& p : c.points) {
    h.add(p.x);
    h.add(p.y);
  }
  h.add(c.radius);
  h.add(std::uint64_t{c.color} << 32 | c.bottom);
  // The logo sits above the alpha byte so the two cannot overlap: logo 2 at alpha 255 gives 0x2FF.
  h.add(std::uint64_t{static_cast<std::uint8_t>(c.logo)} << 8 | c.alpha);
  h.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(c.textScaleKey)));
  h.add(c.text);
  // Hashing the flag first keeps "no clip" apart from a clip whose fields are all zero.
  h.add(std::uint64_t{c.clip.has_value()});
  if (c.clip) h.add(*c.clip);
  return h.value();
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  if (SDL_IntersectRect(&a, &b, &out) != SDL_TRUE) return SDL_Rect{0, 0, 0, 0};
  return out;
}

// Converting a float beyond int's range is undefined, hence the clamp. At 1e9 either way, the
// widest box shapeBox can form is 2,000,000,002 pixels, which still fits an int.
int floorToInt(float v) { return static_cast<int>(std::clamp(std::floor(v), -1e9f, 1e9f)); }
int ceilToInt(float v) { return static_cast<int>(std::clamp(std::ceil(v), -1e9f, 1e9f)); }

}  // namespace

FrameRecorder::FrameRecorder(FontSet& fonts, float scale, int widthPixels, int heightPixels)
    : fonts_(fonts), scale_(scale), target_{0, 0, widthPixels, heightPixels} {}

// Bypasses keep(): the box is the whole target even while a clip is set, and the command carries
// no clip.
void FrameRecorder::clear(Color color) {
  DrawCommand c;
  c.kind = DrawKind::Clear;
  c.color = color;
  c.moving = movingDepth_ > 0;
  c.box = target_;
  c.hash = hashOf(c);
  if (!SDL_RectEmpty(&c.box)) commands_.push_back(std::move(c));
}

// Rounds outwards, then adds the slack. At scale 1.5, left 10 and right 21 become 15 - 1 = 14 and
// 32 + 1 = 33, a box 19 pixels wide.
SDL_Rect FrameRecorder::shapeBox(float left, float top, float right, float bottom) const {
  const int x0 = floorToInt(left * scale_) - kBoxSlack;
  const int y0 = floorToInt(top * scale_) - kBoxSlack;
  const int x1 = ceilToInt(right * scale_) + kBoxSlack;
  const int y1 = ceilToInt(bottom * scale_) + kBoxSlack;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void FrameRecorder::keep(DrawCommand command, SDL_Rect box) {
  box = intersection(box, target_);
  if (clip_) box = intersection(box, clipPixels(*clip_, scale_));
  if (SDL_RectEmpty(&box)) return;
  command.clip = clip_;
  command.moving = movingDepth_ > 0;
  command.box = box;
  // Must come after the clip is stored, because the clip is part of the hash.
  command.hash = hashOf(command);
  commands_.push_back(std::move(command));
}

void FrameRecorder::fillRect(const Rect& rect, Color color) {
  if (rect.empty()) return;
  DrawCommand c;
  c.kind = DrawKind::FillRect;
  c.rect = rect;
  c.color = color;
  keep(std::move(c), shapeBox(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h));
}

void FrameRecorder::fillTriangle(Point a, Point b, Point c, Color color) {
  DrawCommand d;
  d.kind = DrawKind::FillTriangle;
  d.points[0] = a;
  d.points[1] = b;
  d.points[2] = c;
  d.color = color;
  keep(std::move(d), shapeBox(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                              std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})));
}

// The radius is kept as given, since SdlCanvas limits it when drawing; the corners stay inside the
// rectangle, so the box does not depend on it.
void FrameRecorder::fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) {
  if (rect.empty()) return;
  DrawCommand c;
  c.kind = DrawKind::FillRoundedRect;
  c.rect = rect;
  c.radius = radius;
  c.color = top;
  c.bottom = bottom;
  keep(std::move(c), shapeBox(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h));
}

void FrameRecorder::keepText(Point p, std::string_view text, Color color, FontKind kind) {
  const std::optional<SDL_Point> size = fonts_.textPixels(text, kind);
  if (!size) return;
  DrawCommand c;
  c.kind = kind == FontKind::Large ? DrawKind::LargeText : DrawKind::Text;
  c.points[0] = p;
  c.color = color;
  // The scale may change before the frame is drawn, so each text carries its own key; the same
  // words at another scale also hash differently.
  c.textScaleKey = fonts_.textScaleKey();
  c.text = std::string(text);
  // Where the font set puts it: the corner rounded to a whole pixel.
  const float density = fonts_.displayScale();
  const SDL_Rect box{static_cast<int>(std::roundf(p.x * density)),
                     static_cast<int>(std::roundf(p.y * density)), size->x, size->y};
  keep(std::move(c), box);
}

void FrameRecorder::drawText(Point p, std::string_view text, Color color) {
  keepText(p, text, color, FontKind::Normal);
}

// The text is fitted here and the command holds the result, so the width limit itself is not
// recorded.
void FrameRecorder::drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) {
  keepText(p, fonts_.fittedText(text, maxWidth), color, FontKind::Normal);
}

float FrameRecorder::lineHeight() { return fonts_.lineHeight(FontKind::Normal); }

float FrameRecorder::textWidth(std::string_view text) {
  return fonts_.textWidth(text, FontKind::Normal);
}

void FrameRecorder::drawLargeText(Point p, std::string_view text, Color color) {
  keepText(p, text, color, FontKind::Large);
}

float FrameRecorder::largeLineHeight() { return fonts_.lineHeight(FontKind::Large); }

float FrameRecorder::largeTextWidth(std::string_view text) {
  return fonts_.textWidth(text, FontKind::Large);
}

void FrameRecorder::setTextScale(float factor) { fonts_.setTextScale(factor); }

void FrameRecorder::drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) {
  DrawCommand c;
  c.kind = DrawKind::Logo;
  c.logo = logo;
  c.rect = rect;
  c.alpha = alpha;
  keep(std::move(c), shapeBox(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h));
}

// Replaces the clip rather than nesting it; commands already kept hold their own copy.
void FrameRecorder::setClip(const std::optional<Rect>& rect) { clip_ = rect; }

}  // namespace zel::player_ui::sdl
