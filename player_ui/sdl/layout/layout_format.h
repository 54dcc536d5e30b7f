#pragma once

// The words and limits of the layout file that its reader and its writer share, so that the
// writer refuses exactly what the reader rejects.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "player_ui/sdl/layout/layout_state.h"
#include "player_ui/sdl/windows/area_rect.h"
#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

inline constexpr std::string_view layoutHeader = "zel-layout 2";
inline constexpr std::size_t maxLayoutPlayers = 32;  // deck lines, and deck pane lines

inline constexpr std::int32_t minLayoutExtent = 100;  // width and height of windows and sizes
inline constexpr std::int32_t maxLayoutExtent = 16384;  // the largest window SDL2 opens
inline constexpr std::int32_t maxLayoutOffset = 80000;  // x and y, either side of the origin

// Why a window or pane rectangle is outside the file's limits, e.g. "width 99 is outside 100 to
// 16384"; none when it is inside. Pane rectangles are in area units, window rectangles in screen
// units; the file writes both with the same words and limits.
std::optional<std::string> layoutRectangleProblem(const Placement& rect);
std::optional<std::string> layoutRectangleProblem(const AreaRect& rect);

// The same for a size (a window size, the panes' area).
std::optional<std::string> layoutSizeProblem(std::int32_t width, std::int32_t height);

// Every rectangle and size of the state moved into the file's limits (a window smaller than the
// smallest extent grows to it, and so on), so that what is captured from the running windows
// always writes a file that reads back. A one window size that is not stored (not both above 0)
// stays as it is: it is not written.
void keepWithinLayoutLimits(LayoutState& state);

// "-", "A" or "B" for the crossfader sides none, A, B; none for any other value.
std::optional<std::string_view> layoutSideWord(core::api::CrossfaderSide side);
std::optional<core::api::CrossfaderSide> parseLayoutSide(std::string_view word);

// readLayout and writeLayout without the "what failed" part of their errors, for the file
// functions, which name the path in it.
std::expected<LayoutState, std::string> parseLayoutText(std::string_view text);
std::optional<std::string> layoutWriteProblem(const LayoutState& state);

}  // namespace zel::player_ui::sdl
