#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// The position and size of a window or pane, in the windowing library's screen coordinates.
struct Placement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;

  bool operator==(const Placement&) const = default;
};

}  // namespace zel::player_ui::sdl
