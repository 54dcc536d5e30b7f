#pragma once

#include <optional>
#include <vector>

#include "player_ui/sdl/windows/area_rect.h"

namespace zel::player_ui::sdl {

// The user's manual arrangement of the one window's panes, in area units: the rectangles are
// scaled from `area` to the window's content size every frame.
struct OneWindowPaneRects {
  AreaRect area;  // x and y 0; w, h the content size when the rectangles were taken
  // One per deck pane in deck order; none: the pane has no place yet.
  std::vector<std::optional<AreaRect>> players;
  std::optional<AreaRect> mixer;
  std::optional<AreaRect> playlist;
  std::optional<AreaRect> beats;
  AreaRect library;

  bool operator==(const OneWindowPaneRects&) const = default;
};

}  // namespace zel::player_ui::sdl
