#pragma once

// The layouts the application starts from when it has none stored: two decks with the
// crossfader and the beat view between them and the library under them, or the one window's
// standard panes.

#include <cstdint>

#include "player_ui/sdl/layout/layout_state.h"
#include "player_ui/sdl/layout/one_window_layout.h"
#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

// The windows' preferred sizes, in the windowing library's units.
struct ArrangementSizes {
  std::int32_t deckWidth = 380;
  std::int32_t deckHeight = 514;
  std::int32_t mixerWidth = 440;
  std::int32_t mixerHeight = 280;
  std::int32_t libraryHeight = 640;
  // The least library window that shows five rows (its bars and fields take 230, a row 40) and
  // six columns that can still be read (the time column 57 wide holds "9:17").
  std::int32_t libraryLeastHeight = 430;
  std::int32_t libraryLeastWidth = 600;
};

// Separate windows on the display's usable area `display`: deck A, the beat view above the
// crossfader, deck B in a row centred at the top, the library under them and the closed
// playlist to its right, every window clamped to the display.
// A display too low for the library under the decks (laptop screens) has the library between
// the decks instead, under the crossfader, and the beat view under deck A; the decks keep their
// size as far as the display's width allows.
LayoutState defaultWindowArrangement(const Placement& display, const ArrangementSizes& sizes);

// Two deck panes on sides A and B, the crossfader and beat panes open, the playlist closed, no
// size (so the window opens maximized) and automatic tiling.
OneWindowLayout defaultOneWindowLayout();

}  // namespace zel::player_ui::sdl
