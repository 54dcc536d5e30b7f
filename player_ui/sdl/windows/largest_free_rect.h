#pragma once

#include <optional>
#include <vector>

#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

// The largest rectangle of whole cells of the area that no rectangle touches, even partly; none
// when the area holds no free cell. Ties keep the first found: upper rows, then left columns.
std::optional<Rect> largestFreeRect(const Rect& area, const std::vector<Rect>& rects, float cell);

}  // namespace zel::player_ui::sdl
