#pragma once

// The geometry of arranging panes by hand: overlap, keeping a rectangle inside an area, the first
// free place on a grid, and snapping a moved or resized pane to the area's edges, to the other
// panes' edges and to a grid. Logical units throughout.

#include <optional>
#include <vector>

#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

// How close an edge must come to another edge to snap to it.
inline constexpr float kSnapDistance = 12;
// The smallest pane a resize leaves, unless the area leaves less room.
inline constexpr float kMinPaneWidth = 120;
inline constexpr float kMinPaneHeight = 100;

// Strict overlap: rectangles that only touch do not overlap.
bool rectsOverlap(const Rect& a, const Rect& b);

// As large as fits, moved inside the area.
Rect clampRectInto(Rect r, const Rect& area);

// The first place of the grid, top to bottom and left to right, where a rectangle of the
// preferred size overlaps none of the placed ones; sizes from 100 % down to 50 % in eighths are
// tried in turn. None when no place is free at any of them.
std::optional<Rect> findFreeSlot(float prefWidth, float prefHeight, const Rect& area,
                                 const std::vector<Rect>& placed, float grid);

// A moved pane: its left and top edges snap to the area's edges and the other panes' edges
// within the snap distance, else to the grid; the result lies inside the area.
Rect snapMovedRect(Rect r, const Rect& area, float grid, const std::vector<Rect>& others);

// A pane resized at its bottom-right corner: its top-left corner stays, its right and bottom
// edges snap like a moved pane's, and it keeps the smallest pane size.
Rect snapResizedRect(Rect r, const Rect& area, float grid, const std::vector<Rect>& others);

}  // namespace zel::player_ui::sdl
