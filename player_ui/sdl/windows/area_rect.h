#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// A rectangle of a manual pane arrangement, in area units: the units of the one window's content
// size at the moment the arrangement was made. AreaMapping scales them to the window every
// frame, so an arrangement made in a large window keeps its proportions in a small one.
struct AreaRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;

  bool operator==(const AreaRect&) const = default;
};

}  // namespace zel::player_ui::sdl
