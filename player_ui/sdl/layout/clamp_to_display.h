#pragma once

#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

// `rect` shrunk to at most the display's size, then moved just far enough to lie inside it, so a
// window saved on a larger or another screen is never placed off-screen.
Placement clampToDisplay(const Placement& rect, const Placement& display);

}  // namespace zel::player_ui::sdl
