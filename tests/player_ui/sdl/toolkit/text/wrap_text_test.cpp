#include "player_ui/sdl/toolkit/text/wrap_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

using Lines = std::vector<std::string>;

// One unit per character, as a monospaced font would measure.
float characters(std::string_view text) {
  float count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

TEST(WrapText, BreaksAtBlanksAndInsideAWordOnlyWhereItIsWiderThanALine) {
  const struct {
    const char* what;
    std::string text;
    float width;
    Lines lines;
  } cases[] = {
      {"fits", "not loaded", 10, {"not loaded"}},
      {"at the blank before the word that does not fit", "the library could not be opened", 12,
       {"the library", "could not be", "opened"}},
      {"blanks in a row count as one break", "one  two", 5, {"one", "two"}},
      {"a path wider than a line, at characters", "cannot open /home/dj/.local/zel/library.db: locked", 16,
       {"cannot open", "/home/dj/.local/", "zel/library.db:", "locked"}},
      {"the rest of a broken word goes on with the next word", "abcdefgh ij", 5, {"abcde", "fgh", "ij"}},
      {"characters of several bytes stay whole", "Βιβλιοθήκη δεν", 4, {"Βιβλ", "ιοθή", "κη", "δεν"}},
      {"line feeds end lines, an empty one too", "first\n\nthird line", 20, {"first", "", "third line"}},
      {"too narrow for anything: one character a line", "ab c", 0, {"a", "b", "c"}},
      {"no text: one empty line", "", 10, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wrapText(c.text, c.width, characters), c.lines);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
