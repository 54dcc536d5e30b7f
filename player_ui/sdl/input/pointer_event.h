#pragma once

// The pointer records the windows hand their views: the mouse and every finger alike.

#include <compare>
#include <cstdint>

namespace zel::player_ui::sdl {

// One pointer: the mouse is always {0, 0}; a finger is its touch device and its id on it.
// Ordered by device, then finger: the pointer routing keys its captures by it.
struct PointerId {
  std::uint64_t touchId = 0;
  std::uint64_t fingerId = 0;

  auto operator<=>(const PointerId&) const = default;
};

enum class PointerPhase : std::uint8_t {
  Down = 0,
  Move = 1,
  Up = 2,
  Cancel = 3,  // the system took the finger away; the routing treats it as Up
};

struct PointerEvent {
  PointerId id;
  PointerPhase phase = PointerPhase::Move;
  float x = 0;  // logical units of the window's content
  float y = 0;

  bool operator==(const PointerEvent&) const = default;
};

}  // namespace zel::player_ui::sdl
