#pragma once

#include <vector>

#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// The one window's panes as the application holds them, for arranging them. A pane counts only
// while it is in the window's host, so a tool's pane frame may be named while it is hidden.
struct OneWindowPanes {
  std::vector<View*> players;  // one per deck window, in deck order
  View* library = nullptr;     // null without a library
  View* mixer = nullptr;
  View* playlist = nullptr;
  View* beats = nullptr;
  bool beatsVertical = false;  // the beat view's lanes run side by side
};

}  // namespace zel::player_ui::sdl
