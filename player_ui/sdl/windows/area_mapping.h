#pragma once

// Between the window's content and the area units of a stored pane arrangement: the units of the
// content size the arrangement was made at, so that it scales with the window.

#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/windows/area_rect.h"

namespace zel::player_ui::sdl {

struct AreaMapping {
  Rect content;       // the window's content
  float scaleX = 1;   // window units per area unit: content width / area width
  float scaleY = 1;   // content height / area height

  // The mapping of an area onto the content; the area's width and height must be positive.
  static AreaMapping of(const Rect& content, const AreaRect& area);

  // Both edges are rounded (halves away from zero) and the size taken between them, so that two
  // panes that touch in the window still touch in area units.
  AreaRect toArea(const Rect& r) const;
  Rect toWindow(const AreaRect& p) const;
};

// The area of the content's own size: an arrangement taken now, at one window unit per area unit.
AreaRect areaOfContent(const Rect& content);

}  // namespace zel::player_ui::sdl
