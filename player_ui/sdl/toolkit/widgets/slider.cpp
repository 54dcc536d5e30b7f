/*
 * Turns the pointer's x into a value between 0 and 1 and draws the knob at the place that value
 * stands for. Press and drag share setFromPoint, which sets the changed latch, while setValue
 * leaves it alone.
 */
#include "player_ui/sdl/toolkit/widgets/slider.h"

#include <algorithm>

#include "player_ui/sdl/toolkit/draw/paint.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float largestKnob = 18;

float knobWidth(const Rect& r) { return std::min(r.w, largestKnob); }

}  // namespace

void Slider::press(Point p) {
  pressed = true;
  setFromPoint(p);
}

void Slider::drag(Point p) { setFromPoint(p); }

void Slider::release(Point) { pressed = false; }

void Slider::setValue(float v) { value = std::clamp(v, 0.0f, 1.0f); }

void Slider::setFromPoint(Point p) {
  const float k = knobWidth(rect);
  const float travel = rect.w - k;
  // A control no wider than its knob has no travel; the value stays and nothing is divided by
  // zero.
  if (!(travel > 0)) return;
  // At width 118 the knob takes 18 and the travel is 100, so a pointer 59 from the left gives 0.5.
  const float v = std::clamp((p.x - (rect.x + k / 2)) / travel, 0.0f, 1.0f);
  if (v != value) changed = true;
  value = v;
}

void Slider::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const float t = std::clamp(rect.h / 3, 8.0f, 14.0f);
  const Rect groove{rect.x, rect.y + (rect.h - t) / 2, rect.w, t};
  const float k = knobWidth(rect);
  const float cx = rect.x + k / 2 + (rect.w - k) * value;
  drawFaderTrack(canvas, groove, false, fill ? (cx - rect.x) / std::max(rect.w, 1.0f) : -1,
                 fill.value_or(0));
  drawFaderCap(canvas, {cx - k / 2, rect.y, k, rect.h}, pressed, false, 255);
}

}  // namespace zel::player_ui::sdl
