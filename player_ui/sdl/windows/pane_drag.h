#pragma once

#include "player_ui/sdl/input/pointer_event.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// The pane being moved or resized by hand while a view host is arranging.
struct PaneDrag {
  PointerId pointer;
  View* pane = nullptr;
  Rect startRect;       // the pane's laid-out rectangle when it was grabbed
  Point grab;           // where it was grabbed
  bool resize = false;  // grabbed at the resize corner
  Rect proposed;        // where it would go
  bool fits = true;     // proposed overlaps no other pane
};

}  // namespace zel::player_ui::sdl
