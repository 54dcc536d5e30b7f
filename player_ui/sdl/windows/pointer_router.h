#pragma once

#include <map>
#include <vector>

#include "player_ui/sdl/input/pointer_event.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// Sends pointer input to the widgets of a view host: a press captures the widget under it for
// that pointer, and the pointer's moves and its end go to that widget wherever the pointer is.
// One capture per pointer, and a widget serves one pointer at a time, so several fingers work
// several widgets at once. UI thread only.
class PointerRouter {
 public:
  void dispatch(const PointerEvent& event);
  // The last collected widget whose rectangle holds the point (the topmost), or null.
  Widget* widgetAt(Point p) const;
  // Ends every capture as a lifted pointer would, but away from every widget: each held widget
  // gets its release (a held cue or play button lets go) and nothing counts as a click.
  void cancelCaptures();
  // The same for one pointer.
  void cancelCapture(PointerId pointer);

  std::vector<Widget*> widgets;              // every widget of the host's views, bottom first
  std::map<PointerId, Widget*> captures;     // which widget holds which pointer
  Widget* hovered = nullptr;                 // the widget under the mouse
  Point lastPosition;                        // where the last uncaptured move was
};

}  // namespace zel::player_ui::sdl
