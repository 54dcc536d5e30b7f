/*
 * Holds the limit checks and the side words that reading and writing a layout share. A rectangle
 * is tested in the order x, y, width, height, and the first value out of range gives the whole
 * message. A second path alters values instead of judging them: it clamps each rectangle and size
 * of a state to the same constants, so the checks then find nothing wrong with them. The side
 * table is searched in both directions, so a side and its word cannot drift apart.
 */
#include "player_ui/sdl/layout/layout_format.h"

#include <algorithm>
#include <array>

namespace zel::player_ui::sdl {

namespace {

using core::api::CrossfaderSide;

struct SideWord {
  CrossfaderSide side;
  std::string_view word;
};
constexpr std::array<SideWord, 3> sideWords = {
    {{CrossfaderSide::none, "-"}, {CrossfaderSide::a, "A"}, {CrossfaderSide::b, "B"}}};

std::optional<std::string> outside(std::string_view name, std::int32_t value, std::int32_t low,
                                   std::int32_t high) {
  // Both bounds are allowed: a width of 100 or 16384 passes, 16385 gives "width 16385 is outside
  // 100 to 16384".
  if (value >= low && value <= high) return std::nullopt;
  return std::string(name) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
         " to " + std::to_string(high);
}

std::int32_t keptExtent(std::int32_t value) {
  return std::clamp(value, minLayoutExtent, maxLayoutExtent);
}

// Clamps each value by itself, without shifting the position for a changed size: x -90000 with w
// 50 becomes x -80000 with w 100.
void keepWithin(std::int32_t& x, std::int32_t& y, std::int32_t& w, std::int32_t& h) {
  x = std::clamp(x, -maxLayoutOffset, maxLayoutOffset);
  y = std::clamp(y, -maxLayoutOffset, maxLayoutOffset);
  w = keptExtent(w);
  h = keptExtent(h);
}

void keepWithin(Placement& rect) { keepWithin(rect.x, rect.y, rect.w, rect.h); }
void keepWithin(AreaRect& rect) { keepWithin(rect.x, rect.y, rect.w, rect.h); }

void keepWithin(std::optional<AreaRect>& rect) {
  if (rect) keepWithin(*rect);
}

std::optional<std::string> rectangleProblem(std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t h) {
  if (auto problem = outside("x", x, -maxLayoutOffset, maxLayoutOffset)) return problem;
  if (auto problem = outside("y", y, -maxLayoutOffset, maxLayoutOffset)) return problem;
  return layoutSizeProblem(w, h);
}

void keepWithin(OneWindowLayout& part) {
  // A size with a side of 0 or less must not be clamped: 0 by 0 would become 100 by 100 and then
  // count as a stored size.
  if (part.windowWidth > 0 && part.windowHeight > 0) {
    part.windowWidth = keptExtent(part.windowWidth);
    part.windowHeight = keptExtent(part.windowHeight);
  }
  if (!part.paneRects) return;
  OneWindowPaneRects& panes = *part.paneRects;
  keepWithin(panes.area);
  for (std::optional<AreaRect>& player : panes.players) keepWithin(player);
  keepWithin(panes.mixer);
  keepWithin(panes.playlist);
  keepWithin(panes.beats);
  keepWithin(panes.library);
}

}  // namespace

// Deck counts, sides and the mode stay as they are; layoutWriteProblem can still refuse those.
void keepWithinLayoutLimits(LayoutState& state) {
  for (LayoutPlayer& player : state.players) keepWithin(player.rect);
  keepWithin(state.library);
  keepWithin(state.mixer.rect);
  keepWithin(state.playlist.rect);
  keepWithin(state.beats.rect);
  if (state.oneWindow) keepWithin(*state.oneWindow);
}

std::optional<std::string> layoutSizeProblem(std::int32_t width, std::int32_t height) {
  if (auto problem = outside("width", width, minLayoutExtent, maxLayoutExtent)) return problem;
  return outside("height", height, minLayoutExtent, maxLayoutExtent);
}

std::optional<std::string> layoutRectangleProblem(const Placement& rect) {
  return rectangleProblem(rect.x, rect.y, rect.w, rect.h);
}

std::optional<std::string> layoutRectangleProblem(const AreaRect& rect) {
  return rectangleProblem(rect.x, rect.y, rect.w, rect.h);
}

std::optional<std::string_view> layoutSideWord(core::api::CrossfaderSide side) {
  for (const SideWord& entry : sideWords)
    if (entry.side == side) return entry.word;
  return std::nullopt;
}

std::optional<core::api::CrossfaderSide> parseLayoutSide(std::string_view word) {
  for (const SideWord& entry : sideWords)
    if (entry.word == word) return entry.side;
  return std::nullopt;
}

}  // namespace zel::player_ui::sdl
