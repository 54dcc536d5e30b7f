/*
 * Steps an integer by one when press and release hit the same button, then holds it between the
 * limits. press stores the part it hit, release compares it with the part under the pointer, and
 * draw shows it as held down. Hit testing and drawing both take the button size from buttonSide,
 * so what is seen is what reacts.
 */
#include "player_ui/sdl/toolkit/widgets/stepper.h"

#include <algorithm>
#include <string>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float radius = 5;

// The side of each button: a third of the width, at most square.
float buttonSide(const Rect& r) { return std::min(r.w / 3, r.h); }

}  // namespace

// The start is stored as given. If it lies outside the limits, the first step brings it in: with 0
// to 10 and a start of 20, minus gives 19, then 10.
Stepper::Stepper(std::int32_t minimum, std::int32_t maximum, std::int32_t start)
    : min(minimum), max(maximum), value(start) {}

std::uint8_t Stepper::partAt(Point p) const {
  if (!rect.contains(p.x, p.y)) return NoPart;
  // A 90 x 24 stepper has buttons 24 wide: minus below 24, plus from 66 on.
  const float b = buttonSide(rect);
  if (p.x < rect.x + b) return MinusPart;
  if (p.x >= rect.x + rect.w - b) return PlusPart;
  return NoPart;
}

void Stepper::press(Point p) { pressedPart = partAt(p); }

void Stepper::release(Point p) {
  const std::uint8_t part = pressedPart;
  // Cleared before the checks, so a release elsewhere also ends the press.
  pressedPart = NoPart;
  if (part == NoPart || partAt(p) != part) return;
  // Worked out in 64 bits: a step past the ends of the 32-bit range is clamped, never wrapped.
  std::int64_t v = std::int64_t{value} + (part == MinusPart ? -1 : 1);
  if (v < min) v = min;
  if (v > max) v = max;  // the maximum wins when the minimum exceeds it
  // At a limit the clamp gives the old value back and no change is latched.
  if (v != value) changed = true;
  value = static_cast<std::int32_t>(v);
}

void Stepper::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  const float b = buttonSide(rect);
  const Rect minus{rect.x, rect.y, b, rect.h};
  const Rect plus{rect.x + rect.w - b, rect.y, b, rect.h};
  drawPanel(canvas, rect, colours.inputBackground, radius);
  drawButtonFace(canvas, minus, colours.buttonFace, pressedPart == MinusPart, radius);
  drawButtonFace(canvas, plus, colours.buttonFace, pressedPart == PlusPart, radius);
  const float textTop = rect.y + (rect.h - canvas.lineHeight()) / 2;
  canvas.drawText({minus.x + (b - canvas.textWidth("-")) / 2, textTop}, "-",
                  value > min ? colours.text : colours.disabledText);
  canvas.drawText({plus.x + (b - canvas.textWidth("+")) / 2, textTop}, "+",
                  value < max ? colours.text : colours.disabledText);
  drawTextCentered(canvas, {rect.x + b, rect.y, rect.w - 2 * b, rect.h}, std::to_string(value),
                   colours.text);
}

}  // namespace zel::player_ui::sdl
