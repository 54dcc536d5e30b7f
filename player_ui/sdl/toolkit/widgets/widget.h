#pragma once

// The base of every control. Widgets never call back and know nothing of the views that own them:
// input only sets state and latches (small flags or single values: the button was clicked, item 3
// was chosen), and the owning view reads and clears each latch in its tick, once per frame, then
// acts. A latch is a flag, not a count: several actions of one kind between two ticks are seen as
// one, the last value winning. A press and its release act only when both hit the same thing; a
// release elsewhere cancels. UI thread only.

#include <string>

#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

class Widget {
 public:
  virtual ~Widget() = default;

  // A pointer went down inside rect. From then on the pointer routing sends that pointer's moves
  // and its end to this widget, wherever the pointer is; release gets the final point and the
  // widget tests it against its own rectangle.
  virtual void press(Point) {}
  virtual void drag(Point) {}
  virtual void release(Point) {}
  virtual void draw(Canvas&) {}

  Rect rect;            // logical units; set by the owning view's layout
  std::string tooltip;  // UTF-8; empty for none
};

}  // namespace zel::player_ui::sdl
