/*
 * Fills lines greedily: each word joins the current line if the joined text still fits, otherwise
 * that line is stored and the word starts the next.
 */
#include "player_ui/sdl/toolkit/text/wrap_text.h"

#include <algorithm>

namespace zel::player_ui::sdl {

std::vector<std::string> wrapText(Canvas& canvas, std::string_view text, float maxWidth) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further space, find gives npos and min turns it into the text's end; `at` then
    // passes the end and the loop stops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // Neighbouring, leading or trailing spaces give empty words; skipping them leaves one space
    // between words.
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string longer = line + ' ';
    longer += word;
    if (canvas.textWidth(longer) <= maxWidth) {
      line = std::move(longer);
      continue;
    }
    lines.push_back(std::move(line));
    line = word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

float widestLine(Canvas& canvas, const std::vector<std::string>& lines) {
  float widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, canvas.textWidth(line));
  return widest;
}

}  // namespace zel::player_ui::sdl
