#pragma once

// Texts that must be read whole in a room that does not grow (the deck's state label, the
// status lines, the column titles, the filter fields' hints) are drawn smaller rather than cut.

#include <string>
#include <string_view>
#include <vector>

#include "player_ui/sdl/toolkit/draw/canvas.h"

namespace zel::player_ui::sdl {

// Lowers the canvas's text scale, in the fonts' steps of 1/20, until the widest of the lines is
// no wider than maxWidth (logical units), but never below `smallest` times the scale it had; a
// text that fits keeps its size, and one still too wide at the least size is then cut by
// drawTextFitted as any other. Gives the scale the canvas had, for the caller to set back.
float shrinkToFit(Canvas& canvas, const std::vector<std::string>& lines, float maxWidth,
                  float smallest);
float shrinkToFit(Canvas& canvas, std::string_view text, float maxWidth, float smallest);

}  // namespace zel::player_ui::sdl
