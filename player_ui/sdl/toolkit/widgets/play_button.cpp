/*
 * Latches a click at the press and swaps between a triangle and two bars according to playing,
 * which is only read here. The two flags part ways: release ends the pressed look, while clicked
 * waits for takeClicked, so a short tap between two polls is not lost.
 */
#include "player_ui/sdl/toolkit/widgets/play_button.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"

namespace zel::player_ui::sdl {
namespace {

// The play button is green in both themes.
constexpr Color upFace = rgba(40, 200, 30);
constexpr Color downFace = rgba(70, 215, 70);
constexpr Color symbolColour = rgba(15, 15, 15);

}  // namespace

void PlayButton::press(Point) {
  pressed = true;
  clicked = true;
}

void PlayButton::release(Point) { pressed = false; }

bool PlayButton::takeClicked() { return std::exchange(clicked, false); }

void PlayButton::draw(Canvas& canvas) {
  if (rect.empty()) return;
  drawButtonFace(canvas, rect, pressed ? downFace : upFace, pressed, 8);
  // The symbol fills a centred square of half the shorter side: a 60 x 40 button gives a side of
  // 20, inset 20 and 10.
  const float c = std::min(rect.w, rect.h) / 2;
  const float left = rect.x + (rect.w - c) / 2;
  const float top = rect.y + (rect.h - c) / 2;
  if (!playing) {
    canvas.fillTriangle({left, top}, {left, top + c}, {left + c, top + c / 2}, symbolColour);
    return;
  }
  canvas.fillRect({left, top, c / 3, c}, symbolColour);
  canvas.fillRect({left + c - c / 3, top, c / 3, c}, symbolColour);
}

}  // namespace zel::player_ui::sdl
