#pragma once

#include "player_ui/sdl/toolkit/draw/point.h"

namespace zel::player_ui::sdl {

// One mouse-wheel step over a window.
struct WheelInput {
  Point position;   // where the mouse pointer is, logical units
  float amount = 0; // notches; positive when turned away from the user, whatever the system's
                    // scrolling direction

  bool operator==(const WheelInput&) const = default;
};

}  // namespace zel::player_ui::sdl
