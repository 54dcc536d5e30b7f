#pragma once

// Text broken into lines that fit a width, for messages longer than one line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::player_ui::sdl {

// The width of a piece of text in logical units, as the canvas measures it.
using TextMeasure = std::function<float(std::string_view)>;

// The lines of `text` no wider than maxWidth: broken at blanks, and inside a word (between two
// UTF-8 characters) only where the word alone is wider, as a long file path is. A line feed
// always ends a line. Every line holds at least one character, so a width too small for any
// still gives every character once.
std::vector<std::string> wrapText(std::string_view text, float maxWidth, const TextMeasure& width);

}  // namespace zel::player_ui::sdl
