#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// How the application shows its screens; fixed for a run, the next run's mode is stored in the
// layout file.
enum class WindowMode : std::uint8_t {
  separate = 0,   // one window per deck and tool, file word "separate"
  oneWindow = 1,  // every screen a pane of one window, file word "mdi"
};

}  // namespace zel::player_ui::sdl
