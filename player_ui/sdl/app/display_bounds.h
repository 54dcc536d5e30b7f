#pragma once

#include <optional>

#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

// The usable area (without panels and docks) of a display, in screen coordinates; none when SDL
// cannot tell or the area is empty.
std::optional<Placement> usableBounds(int displayIndex);

// The usable area of the primary display.
std::optional<Placement> primaryUsableBounds();

// The display whose area holds the point, else none.
std::optional<int> displayAt(int x, int y);

}  // namespace zel::player_ui::sdl
