#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/api/crossfader_side.h"
#include "player_ui/sdl/windows/one_window_pane_rects.h"

namespace zel::player_ui::sdl {

// The two display choices a deck pane keeps in the layout.
struct OneWindowPlayerFlags {
  bool remaining = false;  // the deck view shows the time left
  bool cueLoad = false;    // the deck view's "Cue-Load" box is ticked

  bool operator==(const OneWindowPlayerFlags&) const = default;
};

// The one-window part of a layout.
struct OneWindowLayout {
  std::vector<core::api::CrossfaderSide> playerSides;  // crossfader side per deck pane
  std::vector<OneWindowPlayerFlags> playerFlags;       // one per deck pane
  bool mixerOpen = false;
  bool playlistOpen = false;
  bool beatsOpen = false;
  bool fullscreen = false;
  bool maximized = false;
  // The window's size when neither full-screen nor maximized, in the windowing library's units;
  // 0 when no size is stored.
  std::int32_t windowWidth = 0;
  std::int32_t windowHeight = 0;
  std::optional<OneWindowPaneRects> paneRects;  // none: the panes are tiled automatically

  bool operator==(const OneWindowLayout&) const = default;
};

}  // namespace zel::player_ui::sdl
