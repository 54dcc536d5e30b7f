#pragma once

#include <cstdint>
#include <string>

namespace zel::player_ui::sdl {

// What a new window is made with.
struct WindowOptions {
  std::string title;        // UTF-8
  std::int32_t width = 0;   // logical units
  std::int32_t height = 0;  // logical units
  bool vsync = false;
  bool fullscreen = false;
  bool maximized = false;   // ignored when fullscreen
  std::int32_t minimumSize = 0;  // logical units, the least width and height; 0: SDL's own
};

}  // namespace zel::player_ui::sdl
