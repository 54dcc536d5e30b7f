#pragma once

// Everything the user arranged about the windows: the record a layout file stores.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/api/crossfader_side.h"
#include "player_ui/sdl/layout/one_window_layout.h"
#include "player_ui/sdl/layout/window_mode.h"
#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

// One deck.
struct LayoutPlayer {
  Placement rect;          // the deck's window, separate-window mode only
  core::api::CrossfaderSide side = core::api::CrossfaderSide::none;
  bool remaining = false;  // the deck view shows the time left
  bool cueLoad = false;    // the deck view's "Cue-Load" box is ticked

  bool operator==(const LayoutPlayer&) const = default;
};

// One tool window (crossfader, playlist or beat waveforms).
struct LayoutTool {
  bool open = false;
  Placement rect;

  bool operator==(const LayoutTool&) const = default;
};

struct LayoutState {
  std::vector<LayoutPlayer> players;  // in deck order; a file holds 1 to 32
  Placement library;
  LayoutTool mixer;
  LayoutTool playlist;
  LayoutTool beats{false, {0, 0, 760, 200}};
  bool beatsVertical = false;  // the beat view's lanes run side by side
  WindowMode mode = WindowMode::separate;
  std::optional<OneWindowLayout> oneWindow;  // none in a file without "mdi" lines

  bool operator==(const LayoutState&) const = default;
};

}  // namespace zel::player_ui::sdl
