#pragma once

#include <functional>
#include <string>

#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// What a view host in arranging mode tells the application.
struct ArrangeCallbacks {
  std::function<void(const View& pane, const Rect& rect)> rectChanged;  // a pane was moved
  std::function<void()> done;                                           // arranging ends
  std::function<std::string()> doneLabel;  // the Done button's label, asked every frame
};

}  // namespace zel::player_ui::sdl
