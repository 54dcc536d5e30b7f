#pragma once

// Breaking a text into lines that fit a width, for texts that must be read whole where one line
// has no room (tooltips, the deck's state label). Lines break only at ASCII spaces: a no-break
// space keeps its neighbours together, as French punctuation needs.

#include <string>
#include <string_view>
#include <vector>

#include "player_ui/sdl/toolkit/draw/canvas.h"

namespace zel::player_ui::sdl {

// The text's words, as many to a line as fit maxWidth (logical units, measured with the canvas's
// normal font at its current text scale). A word wider than maxWidth stands alone on its line; an
// empty or blank text gives no line.
std::vector<std::string> wrapText(Canvas& canvas, std::string_view text, float maxWidth);

// The width of the widest line, logical units; 0 for none.
float widestLine(Canvas& canvas, const std::vector<std::string>& lines);

}  // namespace zel::player_ui::sdl
