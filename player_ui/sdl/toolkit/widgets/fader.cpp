/*
 * Turns the pointer's height into a value and the value back into a knob position, using the same
 * cap height both ways so that the knob's centre lands under the pointer. Presses are also timed
 * with the supplied clock to latch double presses.
 */
#include "player_ui/sdl/toolkit/widgets/fader.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float largestCap = 24;
constexpr auto doublePressWindow = std::chrono::milliseconds(400);
constexpr std::uint8_t seeThroughKnob = 170;

// A control lower than 24 is all cap, which leaves no travel.
float capHeight(const Rect& r) { return std::min(r.h, largestCap); }

}  // namespace

Fader::Fader(ClockFunction clockFunction) : clock(std::move(clockFunction)) {}

void Fader::press(Point p) {
  const SteadyTime now = clock();
  // Only the time between two consecutive presses counts; a double press starts a new pair.
  if (lastPress && now - *lastPress <= doublePressWindow) {
    doublePressed = true;
    // Forgetting the time keeps a third quick press from pairing with the second: presses at 0,
    // 300 and 600 ms make one double press.
    lastPress.reset();
  } else {
    lastPress = now;
  }
  pressed = true;
  // Each press moves the value at once, the second of a double press too.
  setFromPoint(p);
}

void Fader::drag(Point p) { setFromPoint(p); }

void Fader::release(Point) { pressed = false; }

void Fader::setValue(float v) { value = std::clamp(v, 0.0f, 1.0f); }

void Fader::setFromPoint(Point p) {
  const float k = capHeight(rect);
  const float travel = rect.h - k;
  // Guards the division below; without travel the value stays as it was.
  if (!(travel > 0)) return;
  // With the top at 0 and a height of 124, the cap is 24 and the travel 100: a pointer at 37 gives
  // 1 - 25 / 100 = 0.75.
  value = std::clamp(1 - (p.y - (rect.y + k / 2)) / travel, 0.0f, 1.0f);
}

void Fader::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const float x = rect.x;
  const float y = rect.y;
  const float w = rect.w;
  const float h = rect.h;
  const float k = capHeight(rect);
  // The inverse of setFromPoint: 0.75 in that example puts the centre back at 12 + 25 = 37.
  const float cy = y + k / 2 + (1 - value) * (h - k);
  float knobWidth = w;
  std::uint8_t opacity = 255;
  if (hasMeter) {
    const float t = std::clamp(0.45f * w, 12.0f, 40.0f);
    const Rect groove{x + (w - t) / 2, y, t, h};
    drawFaderTrack(canvas, groove, true, -1, fixedColors.faderFill);
    drawLevelMeter(canvas,
                   {groove.x + 3, groove.y + 3, std::max(groove.w - 6, 0.0f),
                    std::max(groove.h - 6, 0.0f)},
                   meterLeft, meterRight, true, clip);
    knobWidth = 0.7f * w;
    opacity = seeThroughKnob;
  } else {
    const float t = std::clamp(0.25f * w, 10.0f, 18.0f);
    // The filled share runs from the bottom to the knob's centre, so it is not quite the value:
    // half a cap remains at 0.
    drawFaderTrack(canvas, {x + (w - t) / 2, y, t, h}, true, (y + h - cy) / std::max(h, 1.0f),
                   fixedColors.faderFill);
  }
  drawFaderCap(canvas, {x + (w - knobWidth) / 2, cy - k / 2, knobWidth, k}, pressed, true, opacity);
}

}  // namespace zel::player_ui::sdl
