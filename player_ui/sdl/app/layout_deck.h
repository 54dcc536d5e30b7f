#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/api/crossfader_side.h"
#include "player_ui/sdl/layout/layout_state.h"
#include "player_ui/sdl/layout/window_mode.h"
#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

// One deck as a layout describes it for a window mode: its crossfader side, its two display
// choices and, in separate windows, where its window stands.
struct LayoutDeck {
  std::optional<Placement> rect;  // none in the one window: panes are placed by the arrangement
  core::api::CrossfaderSide side = core::api::CrossfaderSide::none;
  bool remaining = false;         // the deck view shows the time left
  bool cueLoad = false;           // the deck view's "Cue-Load" box is ticked
};

// The decks of the layout in deck order: in the one window one per deck pane of its one-window
// part (the standard part when it has none), with the flags of the same index (none when that
// list is shorter); in separate windows one per player entry.
std::vector<LayoutDeck> layoutDecks(const LayoutState& state, WindowMode mode);

}  // namespace zel::player_ui::sdl
