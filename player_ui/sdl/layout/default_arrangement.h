#pragma once

// The layouts the application starts from when it has none stored: two decks with the
// crossfader and the beat view between them and the library under them, or the one window's
// standard panes.

#include <cstdint>

#include "player_ui/sdl/layout/layout_state.h"
#include "player_ui/sdl/layout/mdi_layout.h"
#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

// The windows' preferred sizes, in the windowing library's units.
struct ArrangementSizes {
  std::int32_t deckWidth = 380;
  std::int32_t deckHeight = 514;
  std::int32_t mixerWidth = 440;
  std::int32_t mixerHeight = 280;
  std::int32_t libraryHeight = 640;
};

// Separate windows on the display's usable area `display`: deck A, the beat view above the
// crossfader, deck B in a row centred at the top, the library under them and the closed
// playlist to its right, every window clamped to the display.
LayoutState defaultWindowArrangement(const Placement& display, const ArrangementSizes& sizes);

// Two deck panes on sides A and B, the crossfader and beat panes open, the playlist closed, no
// size (so the window opens maximized) and automatic tiling.
MdiLayout defaultMdiLayout();

}  // namespace zel::player_ui::sdl
