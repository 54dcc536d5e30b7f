/*
 * A press only arms the box; the release decides, flipping `checked` and latching `changed` if it
 * lands inside the rectangle, label included. Either way the release disarms it, so sliding off
 * before letting go cancels the click.
 */
#include "player_ui/sdl/toolkit/widgets/check_box.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float largestBox = 22;
constexpr float labelGap = 8;

}  // namespace

CheckBox::CheckBox(std::string text) : label(std::move(text)) {}

void CheckBox::press(Point) { pressed = true; }

void CheckBox::release(Point p) {
  if (pressed && rect.contains(p.x, p.y)) {
    checked = !checked;
    changed = true;
  }
  pressed = false;
}

void CheckBox::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  // The box is square and centred vertically: a height of 30 gives a side of 22 with 4 above and
  // below.
  const float b = std::min(rect.h, largestBox);
  const Rect box{rect.x, rect.y + (rect.h - b) / 2, b, b};
  drawPanel(canvas, box, colours.inputBackground, 5);
  if (checked) {
    // Leaves 5 on each side, so a box of 22 gets a tick of 12; a box under 10 would make it
    // negative without the max.
    const float side = std::max(b - 10, 0.0f);
    // A green square fading downward, the same in both themes.
    canvas.fillRoundedRect({box.x + 5, box.y + 5, side, side}, 3, fixedColors.tickTop,
                           fixedColors.tickBottom);
  }
  if (label.empty()) return;
  canvas.drawTextFitted({rect.x + b + labelGap, rect.y + (rect.h - canvas.lineHeight()) / 2}, label,
                        colours.text, std::max(rect.w - b - labelGap, 0.0f));
}

}  // namespace zel::player_ui::sdl
