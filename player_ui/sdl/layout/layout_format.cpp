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
  if (value >= low && value <= high) return std::nullopt;
  return std::string(name) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
         " to " + std::to_string(high);
}

std::int32_t keptExtent(std::int32_t value) {
  return std::clamp(value, minLayoutExtent, maxLayoutExtent);
}

void keepWithin(Placement& rect) {
  rect.x = std::clamp(rect.x, -maxLayoutOffset, maxLayoutOffset);
  rect.y = std::clamp(rect.y, -maxLayoutOffset, maxLayoutOffset);
  rect.w = keptExtent(rect.w);
  rect.h = keptExtent(rect.h);
}

void keepWithin(std::optional<Placement>& rect) {
  if (rect) keepWithin(*rect);
}

void keepWithin(MdiLayout& part) {
  if (part.windowWidth > 0 && part.windowHeight > 0) {
    part.windowWidth = keptExtent(part.windowWidth);
    part.windowHeight = keptExtent(part.windowHeight);
  }
  if (!part.paneRects) return;
  MdiPaneRects& panes = *part.paneRects;
  keepWithin(panes.area);
  for (std::optional<Placement>& player : panes.players) keepWithin(player);
  keepWithin(panes.mixer);
  keepWithin(panes.playlist);
  keepWithin(panes.beats);
  keepWithin(panes.library);
}

}  // namespace

void keepWithinLayoutLimits(LayoutState& state) {
  for (LayoutPlayer& player : state.players) keepWithin(player.rect);
  keepWithin(state.library);
  keepWithin(state.mixer.rect);
  keepWithin(state.playlist.rect);
  keepWithin(state.beats.rect);
  if (state.mdi) keepWithin(*state.mdi);
}

std::optional<std::string> layoutSizeProblem(std::int32_t width, std::int32_t height) {
  if (auto problem = outside("width", width, minLayoutExtent, maxLayoutExtent)) return problem;
  return outside("height", height, minLayoutExtent, maxLayoutExtent);
}

std::optional<std::string> layoutRectangleProblem(const Placement& rect) {
  if (auto problem = outside("x", rect.x, -maxLayoutOffset, maxLayoutOffset)) return problem;
  if (auto problem = outside("y", rect.y, -maxLayoutOffset, maxLayoutOffset)) return problem;
  return layoutSizeProblem(rect.w, rect.h);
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
