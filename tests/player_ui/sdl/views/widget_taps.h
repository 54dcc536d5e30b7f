#pragma once

// Pointer input handed straight to one widget, as the pointer routing delivers it once it has
// found the widget hit, for tests that drive a view without a view host.

#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::test {

inline player_ui::sdl::Point centreOf(const player_ui::sdl::Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

inline player_ui::sdl::Point centreOf(const player_ui::sdl::Widget& widget) {
  return centreOf(widget.rect);
}

// A press and a release at the point.
inline void tap(player_ui::sdl::Widget& widget, player_ui::sdl::Point p) {
  widget.press(p);
  widget.release(p);
}

// A press and a release at the widget's centre.
inline void tap(player_ui::sdl::Widget& widget) { tap(widget, centreOf(widget)); }

}  // namespace zel::test
