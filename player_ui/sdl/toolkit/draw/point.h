#pragma once

namespace zel::player_ui::sdl {

// A point in logical units (window points).
struct Point {
  float x = 0;
  float y = 0;

  bool operator==(const Point&) const = default;
};

}  // namespace zel::player_ui::sdl
