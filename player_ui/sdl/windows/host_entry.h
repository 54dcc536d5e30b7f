#pragma once

#include <optional>

#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// One view in a view host.
struct HostEntry {
  View* view = nullptr;           // not owned: the application owns views and pane frames
  std::optional<Rect> requested;  // the rectangle the application asks for; none: the whole host
  Rect rect;                      // where the view was laid out this frame
  bool modal = false;             // a modal dialog, drawn and hit above the others

  // A pane of a window of panes: placed where the application asks, and not a dialog.
  bool isPane() const { return requested.has_value() && !modal; }
};

}  // namespace zel::player_ui::sdl
