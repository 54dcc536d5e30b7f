/*
 * Converts pane rectangles by shifting by the content's origin and scaling each axis separately;
 * only the way into area units rounds.
 */
#include "player_ui/sdl/windows/area_mapping.h"

#include <cmath>
#include <cstdint>

namespace zel::player_ui::sdl {
namespace {

std::int32_t rounded(float v) { return static_cast<std::int32_t>(std::lround(v)); }

}  // namespace

AreaMapping AreaMapping::of(const Rect& content, const AreaRect& area) {
  return AreaMapping{content, content.w / static_cast<float>(area.w),
                     content.h / static_cast<float>(area.h)};
}

AreaRect AreaMapping::toArea(const Rect& r) const {
  const std::int32_t left = rounded((r.x - content.x) / scaleX);
  const std::int32_t top = rounded((r.y - content.y) / scaleY);
  const std::int32_t right = rounded((r.x + r.w - content.x) / scaleX);
  const std::int32_t bottom = rounded((r.y + r.h - content.y) / scaleY);
  // With scale 1 and content.x 0, x 0.4 and w 10.4 give edges 0 and 11, so w is 11; rounding w
  // alone would give 10, short of a neighbour starting at 10.8.
  return AreaRect{left, top, right - left, bottom - top};
}

Rect AreaMapping::toWindow(const AreaRect& p) const {
  return Rect{static_cast<float>(p.x) * scaleX + content.x,
              static_cast<float>(p.y) * scaleY + content.y, static_cast<float>(p.w) * scaleX,
              static_cast<float>(p.h) * scaleY};
}

AreaRect areaOfContent(const Rect& content) {
  // The origin is 0 because toArea subtracts the content's position.
  return AreaRect{0, 0, rounded(content.w), rounded(content.h)};
}

}  // namespace zel::player_ui::sdl
