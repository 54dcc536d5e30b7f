// Damaged layout files: cut short, bits flipped, lines and files far too long, random bytes and
// random lines of the format's own words. Each must be rejected with one of the reader's texts,
// or, when the damage happens to leave a valid file, give a layout that saves and reads back.
// These run under the address and undefined-behaviour sanitizers too.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "player_ui/sdl/layout/layout_file.h"
#include "tests/player_ui/sdl/layout/layout_samples.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using test::fullText;

// Every text the reader gives, and nothing taken from the file.
bool isReaderError(const std::string& error) {
  // Static, so the costly pattern is compiled once for the thousands of calls. A new or reworded
  // message of the reader has to be added here, or the damage tests fail on it.
  static const std::regex known(
      "cannot read the layout: ("
      "the file is empty|"
      "the first line is not \"zel-layout 2\"|"
      "unknown line kind|unknown \"mdi\" line kind|"
      "no \"(mode|player|library|mixer|playlist|beats|mdi mixer|mdi playlist|mdi beats)\" line|"
      "\"mdi area\" without \"mdi library\"|\"mdi library\" without \"mdi area\"|"
      "a pane rectangle without \"mdi area\" and \"mdi library\"|"
      "\"(mode|player|library|mixer|playlist|beats|mdi (player|mixer|playlist|beats|fullscreen|"
      "window|area|library))\" line: ("
      "wrong number of words|malformed number|given more than once|"
      "\"open\" or \"closed\" expected|\"separate\" or \"mdi\" expected|\"on\" or \"off\" expected|"
      "\"maximized\" or a size expected|\"vertical\" expected as the third word|"
      "the side must be \"A\", \"B\" or \"-\"|\"(remaining|cue-load)\" given twice|"
      "more than 32 (decks|deck panes)|"
      "(x|y) -?[0-9]+ is outside -80000 to 80000|(width|height) -?[0-9]+ is outside 100 to 16384"
      ")"
      ")");
  // Matches the whole string, so a known text with anything before or after it does not pass.
  return std::regex_match(error, known);
}

// A damaged file was either rejected with a known text or still is a valid layout, which must
// then save and read back unchanged.
void expectRejectedOrWhole(const std::string& text) {
  // Works for any input, since it does not need to know in advance whether the damage is fatal.
  const auto read = readLayout(text);
  if (!read) {
    EXPECT_TRUE(isReaderError(read.error())) << read.error();
    return;
  }
  // A layout that the reader accepts must also be one that the writer accepts, so the limits of
  // both have to agree.
  const auto written = writeLayout(*read);
  ASSERT_TRUE(written.has_value()) << written.error();
  // Compares layouts and not texts: a valid file may have extra spaces, blank lines or another
  // line order that the writer does not reproduce.
  EXPECT_EQ(readLayout(*written), *read);
}

std::string readError(std::string_view why) {
  return "cannot read the layout: " + std::string(why);
}

TEST(LayoutReaderCorruption, EveryTruncationIsRejectedOrWhole) {
  const std::string text = fullText();
  // Runs from the empty text to the untouched one, hence the <=.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    SCOPED_TRACE(length);
    expectRejectedOrWhole(text.substr(0, length));
  }
}

TEST(LayoutReaderCorruption, EveryBitFlipIsRejectedOrWhole) {
  const std::string text = fullText();
  for (std::size_t at = 0; at < text.size(); ++at) {
    // All eight bits, so that bytes above 127 and control characters turn up as well as other
    // letters.
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(::testing::Message() << "byte " << at << " bit " << bit);
      std::string flipped = text;
      // The operands are promoted to int for the XOR, and the cast brings the result back to one
      // byte.
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      expectRejectedOrWhole(flipped);
    }
  }
}

TEST(LayoutReaderCorruption, DamagedLinesGiveTheirTexts) {
  const std::string text = test::exampleText();
  // Flips one bit of the byte `offset` places into the first match. With bit 1, 'A' (0x41) becomes
  // 'C' (0x43). The searched text must occur in the example, as the result of find is used
  // unchecked.
  const auto flip = [&](std::string_view find, std::size_t offset, int bit) {
    std::string flipped = text;
    const std::size_t at = flipped.find(find) + offset;
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
    return flipped;
  };
  // Keeps the searched text itself, so "player A 348 0 380 5" leaves a complete line whose height
  // is 5: the range is at fault there and not the word count.
  const auto cutAfter = [&](std::string_view find) {
    return text.substr(0, text.find(find) + find.size());
  };
  // The other cases show which rule sees the damage first. Without the space, "mixer" and "open"
  // are a single word and the line has no known kind. Without its line feed, the mode line runs on
  // into the first player line and has too many words.
  const struct {
    std::string name, text, error;
  } cases[] = {
      {"cut in the header", text.substr(0, 7), "the first line is not \"zel-layout 2\""},
      {"cut after the header", cutAfter("zel-layout 2\n"), "no \"mode\" line"},
      {"cut in a number", cutAfter("player A 348 0 380 5"),
       "\"player\" line: height 5 is outside 100 to 16384"},
      {"cut in a line", cutAfter("player B 1192 0"), "\"player\" line: wrong number of words"},
      {"cut before the mixer", cutAfter("1224 506\n"), "no \"mixer\" line"},
      {"side A becomes C", flip("player A", 7, 1),
       "\"player\" line: the side must be \"A\", \"B\" or \"-\""},
      {"a digit becomes a colon", flip("348 562", 0, 3), "\"library\" line: malformed number"},
      {"a space becomes a NUL", flip("mixer open", 5, 5), "unknown line kind"},
      {"a line feed becomes a CR", flip("mode separate\n", 13, 3),
       "\"mode\" line: wrong number of words"},
      {"open becomes oqen", flip("mixer open", 7, 0),
       "\"mixer\" line: \"open\" or \"closed\" expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = readLayout(c.text);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), readError(c.error));
  }
}

TEST(LayoutReaderCorruption, OverLongLinesAndFiles) {
  std::vector<std::string> lines = test::exampleLines;
  const auto withLibrary = [&](const std::string& line) {
    // Slot 4 holds the library line. Each call overwrites it, so the cases do not affect each
    // other.
    lines[4] = line;
    return test::joinLines(lines);
  };
  // Does not fit an int, so the conversion has to report overflow and not wrap to some accepted
  // value. The case with as many zeros before "100" is plainly 100 and is accepted.
  const std::string digits(100000, '9');
  // readLayout itself has no size limit: the example with a megabyte of spaces is over 1048576
  // bytes and still valid. The limit belongs to readLayoutFile.
  const struct {
    std::string name, text, error;  // no error: accepted
  } cases[] = {
      {"a number of 100000 digits", withLibrary("library 0 0 " + digits + " 100"),
       "\"library\" line: malformed number"},
      {"a number of zeros", withLibrary("library 0 0 " + std::string(100000, '0') + "100 100"), ""},
      {"100000 words",
       withLibrary("library 0 0 100 100" + std::string(100000, ' ') + "x" +
                   std::string(100000, ' ')),
       "\"library\" line: wrong number of words"},
      {"a word of a megabyte", withLibrary(std::string(1 << 20, 'l')), "unknown line kind"},
      {"a header of a megabyte", "zel-layout 2" + std::string(1 << 20, '2') + "\n",
       "the first line is not \"zel-layout 2\""},
      {"a megabyte of spaces", withLibrary(std::string(1 << 20, ' ') + "library 0 0 100 100"), ""},
      {"100000 player lines",
       test::exampleText() +
           test::joinLines(std::vector<std::string>(100000, "player A 0 0 100 100")),
       "\"player\" line: more than 32 decks"},
      {"100000 blank lines", test::exampleText() + std::string(100000, '\n'), ""},
      {"a megabyte of carriage returns", test::exampleText() + std::string(1 << 20, '\r'),
       "unknown line kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = readLayout(c.text);
    if (c.error.empty()) {
      // The streamed text is evaluated only when the check fails, so error() is not called on a
      // result that holds a layout.
      EXPECT_TRUE(read.has_value()) << read.error();
      continue;
    }
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), readError(c.error));
  }
}

TEST(LayoutReaderCorruption, AnOverLongFileIsNotRead) {
  const zel::test::TempDir dir;
  const auto path = dir.file("layout");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read. The 8388608 spaces would be valid padding, so only the size can be the
  // reason for the rejection.
  std::ofstream(path, std::ios::binary) << fullText() << std::string(8 << 20, ' ');
  EXPECT_EQ(readLayoutFile(path), std::unexpected("cannot read the layout from " + path.string() +
                                                  ": the file is larger than 1048576 bytes"));
}

TEST(LayoutReaderCorruption, RandomBytes) {
  // A fixed seed gives the same bytes on each run with the same standard library, so the round
  // number in the trace is enough to repeat a failure.
  std::mt19937 random(19);
  // Draws int and converts later, because the standard does not allow char as the distribution's
  // type.
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> length(0, 600);
  for (int round = 0; round < 3000; ++round) {
    // A length of 0 can come up and gives the empty file. NUL bytes are kept, as std::string
    // carries its length.
    std::string bytes(length(random), '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    SCOPED_TRACE(round);
    // Alone, and behind a valid header so that the line parser sees them.
    expectRejectedOrWhole(bytes);
    expectRejectedOrWhole("zel-layout 2\n" + bytes);
  }
}

// Lines made of the format's own words and numbers near the limits reach every rule.
TEST(LayoutReaderCorruption, RandomLinesOfTheFormatsWords) {
  // Numbers stand on both sides of the limits: 99 and 100, 16384 and 16385. 2147483648 does not
  // fit an int and is malformed, while -2147483648 fits and falls to the range check.
  const std::vector<std::string> words = {
      "mode",  "separate",  "mdi",        "player",      "A",          "B",
      "-",     "remaining", "cue-load",   "library",     "mixer",      "playlist",
      "beats", "open",      "closed",     "vertical",    "fullscreen", "on",
      "off",   "window",    "maximized",  "area",        "0",          "99",
      "100",   "380",       "514",        "16384",       "16385",      "-80000",
      "80001", "+5",        "2147483648", "-2147483648", "\t",         "\r"};
  std::mt19937 random(114);
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> lineCount(0, 40);
  std::uniform_int_distribution<int> wordCount(1, 8);
  std::uniform_int_distribution<int> coin(0, 3);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    // Start from a valid file most of the time, so that the whole-file rules are reached too.
    std::string text = coin(random) == 0 ? "zel-layout 2\n" : test::exampleText();
    for (int line = lineCount(random); line > 0; --line) {
      // One line in four gets the prefix, or the one-window rules would hardly be reached.
      if (coin(random) == 0) text += "mdi ";
      // Leaves a space after the last word, which does no harm as empty words are skipped.
      for (int word = wordCount(random); word > 0; --word) text += words[pick(random)] + " ";
      text += "\n";
    }
    SCOPED_TRACE(text);
    expectRejectedOrWhole(text);
    accepted += readLayout(text).has_value() ? 1 : 0;
  }
  // About 3000 x 3/4 / 41 = 55 rounds start from the example and add no line at all, so some
  // acceptances are expected. Zero would mean that the save and read-back half was not tested.
  EXPECT_GT(accepted, 0);  // the valid-file path is exercised as well
}

}  // namespace
}  // namespace zel::player_ui::sdl
