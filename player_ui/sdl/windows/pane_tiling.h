#pragma once

// Giving the one window's panes their rectangles every frame: tiled automatically, or from the
// user's manual arrangement scaled to the window, and storing a pane the user moved back into
// that arrangement in area units. The application owns the panes, the window and the
// arrangement; these only read and write them. UI thread only.

#include <optional>

#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/windows/one_window_pane_rects.h"
#include "player_ui/sdl/windows/one_window_panes.h"
#include "player_ui/sdl/windows/view_host.h"

namespace zel::player_ui::sdl {

// Every frame before the window is drawn: sets the host's arrange area to the content and gives
// every pane its requested rectangle, from the arrangement when there is one, else tiled by
// arrangeOneWindow. Nothing while the content is empty (a window minimised to nothing).
void tileOneWindow(ViewHost& host, const Rect& content,
                   std::optional<OneWindowPaneRects>& arrangement, const OneWindowPanes& panes);

// The manual arrangement scaled to the content. A pane whose place overlaps a pane placed before
// it, or that has no place yet, gets the first free place of a 5-unit grid, which is stored back.
void placeArrangement(OneWindowPaneRects& arrangement, const Rect& content,
                      const OneWindowPanes& panes, ViewHost& host);

// A pane's new rectangle (window units) stored in its slot of the arrangement. Without an
// arrangement, one is first made from what the window shows now, so the other panes stay where
// they are. Nothing while the content is empty.
void storeArrangementRect(std::optional<OneWindowPaneRects>& arrangement, const Rect& content,
                          const OneWindowPanes& panes, const ViewHost& host, const View& pane,
                          const Rect& rect);

}  // namespace zel::player_ui::sdl
