/*
 * Runs wrapText over a table of texts and widths, on a canvas with a fixed text measure, and
 * compares the whole list of lines it returns.
 */
#include "player_ui/sdl/toolkit/text/wrap_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using Lines = std::vector<std::string>;

// RecordingCanvas measures 8 units a character.
TEST(WrapText, BreaksOnlyAtSpaces) {
  const struct {
    const char* what;
    std::string text;
    // In the canvas's units, so 96 holds twelve characters: "could not be" fills that exactly and
    // stays on one line, which shows that a line as wide as the limit still fits.
    float width;
    Lines lines;
  } cases[] = {
      {"fits", "not loaded", 80, {"not loaded"}},
      {"at the space before the word that does not fit", "the library could not be opened", 96,
       {"the library", "could not be", "opened"}},
      {"spaces in a row count as one break", "one  two", 40, {"one", "two"}},
      {"a word wider than a line stands alone", "cannot open /home/dj/.local/zel/library.db now", 96,
       {"cannot open", "/home/dj/.local/zel/library.db", "now"}},
      {"a no-break space keeps its neighbours together", "Durée du fondu\u00A0:", 48,
       {"Durée", "du", "fondu\u00A0:"}},
      {"no text, no line", " ", 80, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordingCanvas canvas;
    EXPECT_EQ(wrapText(canvas, c.text, c.width), c.lines);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
