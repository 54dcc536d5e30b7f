#pragma once

#include "player_ui/sdl/toolkit/draw/point.h"

namespace zel::player_ui::sdl {

// A rectangle in logical units (window points): origin at the top left of the window's content,
// y growing downward. The left and top edges are inside, the right and bottom edges outside;
// every hit test uses this rule. A rectangle with w <= 0 or h <= 0 is empty.
struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  bool contains(float px, float py) const { return x <= px && px < x + w && y <= py && py < y + h; }
  bool contains(Point p) const { return contains(p.x, p.y); }
  bool empty() const { return !(w > 0) || !(h > 0); }
  bool operator==(const Rect&) const = default;
};

}  // namespace zel::player_ui::sdl
