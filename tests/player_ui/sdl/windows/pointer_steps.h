#pragma once

// Pointer events as a test writes them: the mouse and two fingers, pressed, moved, lifted and
// cancelled at a point.

#include "player_ui/sdl/input/pointer_event.h"

namespace zel::player_ui::sdl {

inline constexpr PointerId kMouse{0, 0};
inline constexpr PointerId kFingerA{5, 1};
inline constexpr PointerId kFingerB{5, 2};

inline PointerEvent down(PointerId id, float x, float y) { return {id, PointerPhase::Down, x, y}; }
inline PointerEvent move(PointerId id, float x, float y) { return {id, PointerPhase::Move, x, y}; }
inline PointerEvent up(PointerId id, float x, float y) { return {id, PointerPhase::Up, x, y}; }
inline PointerEvent cancel(PointerId id, float x, float y) {
  return {id, PointerPhase::Cancel, x, y};
}

}  // namespace zel::player_ui::sdl
