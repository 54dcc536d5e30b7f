#pragma once

// The automatic arrangement of the one window's panes: a band of beats at the top, a row of
// players with the mixer (or the vertical beat view) between the first and the second player,
// and a band with the library and the playlist at the bottom.
//
// A window too low for that band to show the library's rows (laptop screens) gets the library
// between the first and the second player instead, under the mixer, with the vertical beat view
// under the first player and the playlist under the last; but only when that leaves the players
// and the mixer larger than the standard tiling does, so that windows the standard tiling serves
// well keep it.

#include <optional>
#include <vector>

#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/windows/pane_counts.h"
#include "player_ui/sdl/windows/pane_sizes.h"

namespace zel::player_ui::sdl {

// Where each pane goes; none for a pane that is not shown.
struct OneWindowArrangement {
  std::vector<Rect> players;  // in player order
  std::optional<Rect> mixer;
  std::optional<Rect> playlist;
  std::optional<Rect> library;
  std::optional<Rect> beats;
};

// Tiles the panes into the area with margins and gaps of 6 units.
OneWindowArrangement arrangeOneWindow(const Rect& area, const PaneCounts& counts,
                                      const PaneSizes& sizes);

}  // namespace zel::player_ui::sdl
