#include "player_ui/sdl/layout/clamp_to_display.h"

#include <algorithm>
#include <cstdint>

namespace zel::player_ui::sdl {

namespace {

// 64-bit: a display far from the origin plus its width may not fit in 32 bits.
std::int32_t clampStart(std::int32_t start, std::int32_t extent, std::int32_t displayStart,
                        std::int32_t displayExtent) {
  const std::int64_t last = std::int64_t{displayStart} + displayExtent - extent;
  if (start > last) return static_cast<std::int32_t>(last);
  return std::max(start, displayStart);
}

}  // namespace

Placement clampToDisplay(const Placement& rect, const Placement& display) {
  Placement clamped;
  clamped.w = std::min(rect.w, display.w);
  clamped.h = std::min(rect.h, display.h);
  clamped.x = clampStart(rect.x, clamped.w, display.x, display.w);
  clamped.y = clampStart(rect.y, clamped.h, display.y, display.h);
  return clamped;
}

}  // namespace zel::player_ui::sdl
