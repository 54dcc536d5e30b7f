#pragma once

// Comparing colours read back from a window: the renderer interpolates gradients between
// vertices and blends, so tests allow a few steps per channel and print what they found.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "player_ui/sdl/toolkit/draw/color.h"

namespace zel::test {

// Red, green and blue each within slack steps; alpha is not looked at.
inline bool nearColour(player_ui::sdl::Color actual, player_ui::sdl::Color expected, int slack) {
  using player_ui::sdl::blueOf;
  using player_ui::sdl::greenOf;
  using player_ui::sdl::redOf;
  return std::abs(redOf(actual) - redOf(expected)) <= slack &&
         std::abs(greenOf(actual) - greenOf(expected)) <= slack &&
         std::abs(blueOf(actual) - blueOf(expected)) <= slack;
}

// "r,g,b", for failure messages.
inline std::string rgbText(player_ui::sdl::Color c) {
  using player_ui::sdl::blueOf;
  using player_ui::sdl::greenOf;
  using player_ui::sdl::redOf;
  return std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
         std::to_string(blueOf(c));
}

// Half way between two colours: the middle of a vertical gradient.
inline player_ui::sdl::Color midColour(player_ui::sdl::Color top, player_ui::sdl::Color bottom) {
  using player_ui::sdl::blueOf;
  using player_ui::sdl::greenOf;
  using player_ui::sdl::redOf;
  return player_ui::sdl::rgba(static_cast<std::uint8_t>((redOf(top) + redOf(bottom)) / 2),
                              static_cast<std::uint8_t>((greenOf(top) + greenOf(bottom)) / 2),
                              static_cast<std::uint8_t>((blueOf(top) + blueOf(bottom)) / 2));
}

}  // namespace zel::test
