#pragma once

// What the X server shows: the pixels of the whole screen of the display SDL's video runs on,
// windows, frames and desktop alike, for screenshots of a program with several windows. Kept
// apart from the tests because Xlib's macros clash with the test framework's names.

#include <expected>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"

namespace zel::test {

struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<player_ui::sdl::Color> pixels;  // row by row
};

// Errors: "cannot open the display", "cannot read the screen".
std::expected<ScreenPixels, std::string> x11ScreenPixels();

}  // namespace zel::test
