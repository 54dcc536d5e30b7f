#include "player_ui/sdl/windows/pane_geometry.h"

#include <algorithm>
#include <cmath>

namespace zel::player_ui::sdl {
namespace {

// The sizes findFreeSlot tries, largest first.
constexpr float kSlotScales[] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f};

// The candidate edge within the snap distance of the value: the first one, replaced by a later
// one only when that is strictly closer.
std::optional<float> nearestEdge(const std::vector<float>& candidates, float value) {
  std::optional<float> best;
  for (const float c : candidates) {
    const float distance = std::fabs(c - value);
    if (distance > kSnapDistance) continue;
    if (!best || distance < std::fabs(*best - value)) best = c;
  }
  return best;
}

// One axis of clampRectInto: the start of a span of the given size kept within the area's span.
float clampStart(float start, float size, float areaStart, float areaSize) {
  const float last = areaStart + areaSize - size;
  if (start > last) return last;
  return std::max(start, areaStart);
}

// One axis of a moved pane's grid position: the nearest grid line, or the last one that leaves
// the pane inside the area when the nearest would push it out.
float gridStart(float start, float size, float areaStart, float areaSize, float grid) {
  const float snapped = areaStart + std::round((start - areaStart) / grid) * grid;
  if (snapped + size <= areaStart + areaSize) return snapped;
  return std::max(areaStart + std::floor((areaSize - size) / grid) * grid, areaStart);
}

// One axis of a moved pane: the area's two edges, then for every other pane its start and end
// under the pane's start or end.
float snapMovedStart(float start, float size, float areaStart, float areaSize, float grid,
                     const std::vector<Rect>& others, bool horizontal) {
  std::vector<float> candidates{areaStart, areaStart + areaSize - size};
  for (const Rect& o : others) {
    const float oStart = horizontal ? o.x : o.y;
    const float oEnd = oStart + (horizontal ? o.w : o.h);
    candidates.insert(candidates.end(), {oStart, oEnd, oStart - size, oEnd - size});
  }
  if (const std::optional<float> edge = nearestEdge(candidates, start)) return *edge;
  return gridStart(start, size, areaStart, areaSize, grid);
}

// One axis of a resized pane: where its far edge goes, snapped to the area's far edge or another
// pane's edge, else to the grid.
float snapResizedEnd(float end, float areaStart, float areaSize, float grid,
                     const std::vector<Rect>& others, bool horizontal) {
  std::vector<float> candidates{areaStart + areaSize};
  for (const Rect& o : others) {
    const float oStart = horizontal ? o.x : o.y;
    candidates.insert(candidates.end(), {oStart, oStart + (horizontal ? o.w : o.h)});
  }
  if (const std::optional<float> edge = nearestEdge(candidates, end)) return *edge;
  return areaStart + std::round((end - areaStart) / grid) * grid;
}

}  // namespace

bool rectsOverlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect clampRectInto(Rect r, const Rect& area) {
  const float w = std::min(r.w, area.w);
  const float h = std::min(r.h, area.h);
  return Rect{clampStart(r.x, w, area.x, area.w), clampStart(r.y, h, area.y, area.h), w, h};
}

std::optional<Rect> findFreeSlot(float prefWidth, float prefHeight, const Rect& area,
                                 const std::vector<Rect>& placed, float grid) {
  if (!(grid > 0)) return std::nullopt;
  for (const float scale : kSlotScales) {
    const float w = std::min(area.w, scale * prefWidth);
    const float h = std::min(area.h, scale * prefHeight);
    const auto columns = static_cast<long>(std::floor((area.w - w) / grid));
    const auto rows = static_cast<long>(std::floor((area.h - h) / grid));
    for (long row = 0; row <= rows; ++row) {
      for (long column = 0; column <= columns;) {
        const Rect candidate{area.x + static_cast<float>(column) * grid,
                             area.y + static_cast<float>(row) * grid, w, h};
        const auto hit = std::ranges::find_if(
            placed, [&](const Rect& p) { return rectsOverlap(candidate, p); });
        if (hit == placed.end()) return candidate;
        // Every place of this row left of the hit pane's right edge overlaps it too: go on from
        // there (one column early, so that rounding never skips a free place). A pane left
        // without room would otherwise search the whole grid again in every frame.
        const auto past = static_cast<long>(std::ceil((hit->x + hit->w - area.x) / grid)) - 1;
        column = std::max(column + 1, past);
      }
    }
  }
  return std::nullopt;
}

Rect snapMovedRect(Rect r, const Rect& area, float grid, const std::vector<Rect>& others) {
  const float w = std::min(r.w, area.w);
  const float h = std::min(r.h, area.h);
  const float x = snapMovedStart(clampStart(r.x, w, area.x, area.w), w, area.x, area.w, grid,
                                 others, true);
  const float y = snapMovedStart(clampStart(r.y, h, area.y, area.h), h, area.y, area.h, grid,
                                 others, false);
  return clampRectInto(Rect{x, y, w, h}, area);
}

Rect snapResizedRect(Rect r, const Rect& area, float grid, const std::vector<Rect>& others) {
  const float right = snapResizedEnd(r.x + r.w, area.x, area.w, grid, others, true);
  const float bottom = snapResizedEnd(r.y + r.h, area.y, area.h, grid, others, false);
  const float areaRight = area.x + area.w;
  const float areaBottom = area.y + area.h;
  const float w = std::max(std::min(kMinPaneWidth, areaRight - r.x),
                           std::min(areaRight, right) - r.x);
  const float h = std::max(std::min(kMinPaneHeight, areaBottom - r.y),
                           std::min(areaBottom, bottom) - r.y);
  return Rect{r.x, r.y, w, h};
}

}  // namespace zel::player_ui::sdl
