/*
 * Latches a click at the press, holds it until takeClicked collects it, and draws a triangle while
 * stopped or two bars while playing.
 */
#include "player_ui/sdl/toolkit/widgets/play_button.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {

void PlayButton::press(Point) {
  pressed = true;
  // Stays set through release, so a quick tap is kept; two presses before a take count once.
  clicked = true;
}

void PlayButton::release(Point) { pressed = false; }

bool PlayButton::takeClicked() { return std::exchange(clicked, false); }

void PlayButton::draw(Canvas& canvas) {
  if (rect.empty()) return;
  // Green in both themes.
  drawButtonFace(canvas, rect, pressed ? fixedColors.playFacePressed : fixedColors.playFace,
                 pressed, 8);
  // A 100 by 60 button gives c = 30, placed 35 across and 15 down.
  const float c = std::min(rect.w, rect.h) / 2;
  const float left = rect.x + (rect.w - c) / 2;
  const float top = rect.y + (rect.h - c) / 2;
  if (!playing) {
    canvas.fillTriangle({left, top}, {left, top + c}, {left + c, top + c / 2},
                        fixedColors.playSymbol);
    return;
  }
  canvas.fillRect({left, top, c / 3, c}, fixedColors.playSymbol);
  // Ends at left + c, leaving a gap one bar wide.
  canvas.fillRect({left + c - c / 3, top, c / 3, c}, fixedColors.playSymbol);
}

}  // namespace zel::player_ui::sdl
