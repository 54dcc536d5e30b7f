/*
 * Pins the grammar of the layout text and the exact message for each kind of fault. The cases are
 * tables: a text is built from the shared example lines by replacing, adding or dropping some, and
 * expectRead compares the result with the example layout after a small change, or with an error.
 * One table replaces single lines, another looks at rules over the whole file, such as repeated,
 * missing and dependent lines. Both rest on the order of the example lines, so reordering those
 * samples means adjusting the indices here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/layout/layout_file.h"
#include "tests/player_ui/sdl/layout/layout_samples.h"

namespace zel::player_ui::sdl {
namespace {

using test::exampleLayout;
using test::exampleLines;
using test::joinLines;

// Prefix used when the text does not come from a file. readLayoutFile puts the path in its own.
std::string readError(std::string_view why) {
  return "cannot read the layout: " + std::string(why);
}

TEST(LayoutReader, ReadsTheExampleAndTheFullLayout) {
  EXPECT_EQ(readLayout(test::exampleText()), exampleLayout());
  EXPECT_EQ(readLayout(test::fullText()), test::fullLayout());
}

// With `change`, the text reads as the example layout so changed; without, it is rejected with
// `error`.
void expectRead(const std::string& text, const std::function<void(LayoutState&)>& change,
                const std::string& error) {
  const auto read = readLayout(text);
  // An empty std::function, made from nullptr in the tables, tests as false and selects the
  // rejection branch.
  if (!change) {
    // A failed ASSERT leaves this helper only, so the calling loop goes on with its next case.
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), readError(error));
    return;
  }
  LayoutState expected = exampleLayout();
  // The change is applied to a fresh example layout, so whatever a case does not mention must have
  // kept its example value.
  change(expected);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, expected);
}

// One line of the example file replaced; `change` turns the example layout into the expected
// result, no `change` means the file is rejected with `error`.
struct SingleLine {
  // An index and not a line kind, since the example has two player lines.
  std::size_t replaced;  // index into exampleLines
  std::string line;
  std::function<void(LayoutState&)> change;
  // Defaulted so that accepted cases can leave it out.
  std::string error = {};
};

TEST(LayoutReader, SingleLines) {
  // Positions in exampleLines. 3 is the second deck and 6 the playlist, which no case here
  // replaces.
  constexpr std::size_t header = 0, mode = 1, deckA = 2, library = 4, mixer = 5, beats = 7;
  // The texts also show which check comes first. The header is compared exactly, so a space before
  // or after it is a fault, though other lines may have both. A tab does not separate words:
  // "380\t514" is one word, which leaves the line one short. 2147483648 does not fit an int and is
  // malformed, while -2147483648 fits and is reported as out of range.
  const std::vector<SingleLine> cases = {
      {header, "zel-layout 2 ", nullptr, "the first line is not \"zel-layout 2\""},
      {header, "zel-layout 1", nullptr, "the first line is not \"zel-layout 2\""},
      {header, " zel-layout 2", nullptr, "the first line is not \"zel-layout 2\""},
      {deckA, "player A 10 20 380 514 remaining",
       [](LayoutState& s) {
         // The two booleans are the "remaining" and "cue-load" flags, in that order.
         s.players[0] = {{10, 20, 380, 514}, core::api::CrossfaderSide::a, true, false};
       }},
      {deckA, "player - cue-load 10 remaining 20 380 514",
       [](LayoutState& s) {
         // Flags may stand anywhere after the side, even between the numbers. With them taken out,
         // 10 20 380 514 remain as the rectangle.
         s.players[0] = {{10, 20, 380, 514}, core::api::CrossfaderSide::none, true, true};
       }},
      {deckA, "player A remaining remaining 10 20 380 514", nullptr,
       "\"player\" line: \"remaining\" given twice"},
      {deckA, "player A cue-load 10 20 380 514 cue-load", nullptr,
       "\"player\" line: \"cue-load\" given twice"},
      {deckA, "player remaining A 10 20 380 514", nullptr,
       "\"player\" line: the side must be \"A\", \"B\" or \"-\""},
      {deckA, "player a 10 20 380 514", nullptr,
       "\"player\" line: the side must be \"A\", \"B\" or \"-\""},
      {deckA, "player A 10 20 380", nullptr, "\"player\" line: wrong number of words"},
      {deckA, "player A 10 20 380 514 7", nullptr, "\"player\" line: wrong number of words"},
      {deckA, "player", nullptr, "\"player\" line: wrong number of words"},
      {deckA, "player\tA 10 20 380 514", nullptr, "unknown line kind"},
      {deckA, "player A 10 20 380\t514", nullptr, "\"player\" line: wrong number of words"},
      {deckA, "   player  A 10   20 380 514  ",
       [](LayoutState& s) {
         // Runs of spaces count as one separator, and spaces at either end of the line are
         // ignored.
         s.players[0].rect = {10, 20, 380, 514};
       }},
      {beats, "beats open 0 0 760 200 vertical", nullptr,
       "\"beats\" line: \"vertical\" expected as the third word"},
      {beats, "beats open vertical 0 0 760 200",
       [](LayoutState& s) {
         // Open and vertical are already the example's values, so only the rectangle changes.
         s.beats.rect = {0, 0, 760, 200};
       }},
      {beats, "beats closed 0 0 760 200",
       [](LayoutState& s) {
         s.beats = {false, {0, 0, 760, 200}};
         // Leaving out the word means horizontal. It is not an error and does not keep an earlier
         // value.
         s.beatsVertical = false;
       }},
      {beats, "beats shut 0 0 760 200", nullptr, "\"beats\" line: \"open\" or \"closed\" expected"},
      {library, "library 0 0 99 500", nullptr,
       "\"library\" line: width 99 is outside 100 to 16384"},
      {library, "library 0 0 500 99", nullptr,
       "\"library\" line: height 99 is outside 100 to 16384"},
      {library, "library 0 0 16385 500", nullptr,
       "\"library\" line: width 16385 is outside 100 to 16384"},
      {library, "library 80001 0 100 100", nullptr,
       "\"library\" line: x 80001 is outside -80000 to 80000"},
      {library, "library 0 -80001 100 100", nullptr,
       "\"library\" line: y -80001 is outside -80000 to 80000"},
      {library, "library -80000 0 100 100",
       [](LayoutState& s) {
         // The limits themselves are allowed: -80000 is accepted and -80001 is not.
         s.library = {-80000, 0, 100, 100};
       }},
      {library, "library 80000 -80000 16384 16384",
       [](LayoutState& s) {
         // Position and size are checked separately: the right edge at 80000 + 16384 = 96384 may
         // lie beyond the limit for x.
         s.library = {80000, -80000, 16384, 16384};
       }},
      {library, "library -0 007 100 100",
       [](LayoutState& s) {
         // Numbers are decimal, so leading zeros do not mean octal, and a minus before zero is
         // fine. A leading plus is refused.
         s.library = {0, 7, 100, 100};
       }},
      {library, "library +5 0 100 100", nullptr, "\"library\" line: malformed number"},
      {library, "library - 0 100 100", nullptr, "\"library\" line: malformed number"},
      {library, "library 5x 0 100 100", nullptr, "\"library\" line: malformed number"},
      {library, "library 0 0 100 2147483648", nullptr, "\"library\" line: malformed number"},
      {library, "library 0 0 100 -2147483648", nullptr,
       "\"library\" line: height -2147483648 is outside 100 to 16384"},
      {library, "library 0 0 100", nullptr, "\"library\" line: wrong number of words"},
      {mixer, "mixer ajar 740 234 440 280", nullptr,
       "\"mixer\" line: \"open\" or \"closed\" expected"},
      {mixer, "mixer open 740 234 440 280 1", nullptr, "\"mixer\" line: wrong number of words"},
      {mode, "mode mdi", [](LayoutState& s) { s.mode = WindowMode::oneWindow; }},
      {mode, "mode both", nullptr, "\"mode\" line: \"separate\" or \"mdi\" expected"},
      {mode, "mode", nullptr, "\"mode\" line: wrong number of words"},
      {mode, "layout separate", nullptr, "unknown line kind"},
  };
  for (const SingleLine& c : cases) {
    SCOPED_TRACE(c.line);
    // A new copy for each case, so one replaced line does not carry over to the next.
    std::vector<std::string> lines = exampleLines;
    lines[c.replaced] = c.line;
    expectRead(joinLines(lines), c.change, c.error);
  }
}

// Helps to reach the limit of 32 decks or deck panes and to pass it by one.
std::vector<std::string> repeatedLine(std::string_view line, int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), std::string(line));
}

// The separate-window lines of the example without its decks, for files about the decks.
std::vector<std::string> withoutDecks() {
  std::vector<std::string> lines = exampleLines;
  // Removes indices 2 and 3, as the end of the range is exclusive. Player lines add up and do not
  // replace each other, so the example's two decks would spoil the counts.
  lines.erase(lines.begin() + 2, lines.begin() + 4);
  return lines;
}

// Of these only the mixer, playlist and beats lines are required once a file has a one-window
// part. The player line is optional, as the case without deck panes shows.
const std::vector<std::string> minimalOneWindow = {"mdi player A", "mdi mixer open",
                                                   "mdi playlist closed", "mdi beats open"};

// The example file with `lines` added, without the lines whose first word is in `dropped`.
std::string exampleWith(const std::vector<std::string>& added,
                        const std::vector<std::string>& dropped = {}) {
  std::vector<std::string> lines;
  for (const std::string& line : exampleLines) {
    // With no space in the line, find gives npos and substr returns the whole line.
    const std::string first = line.substr(0, line.find(' '));
    if (std::find(dropped.begin(), dropped.end(), first) == dropped.end()) lines.push_back(line);
  }
  // Added lines go to the end. The cases in which the last line counts depend on that, as do those
  // in which a second line is the faulty one.
  lines.insert(lines.end(), added.begin(), added.end());
  return joinLines(lines);
}

struct WholeFile {
  std::string name;
  std::string text;
  std::function<void(LayoutState&)> change;  // none: rejected with `error`
  // Stays empty for accepted files.
  std::string error = {};
};

// Makes the expected result for files whose one-window part starts from minimalOneWindow. `change`
// then adjusts what the case's own lines say differently.
std::function<void(LayoutState&)> withOneWindow(std::function<void(OneWindowLayout&)> change) {
  // Captures `change` by value, because the returned function is stored in the table and runs long
  // after this call has ended.
  return [change](LayoutState& state) {
    OneWindowLayout part;
    part.playerSides = {core::api::CrossfaderSide::a};
    // One entry with both flags off. Sides and flags are parallel lists, so cases that change the
    // number of decks must change both.
    part.playerFlags = {{}};
    part.mixerOpen = true;
    part.beatsOpen = true;
    // Full-screen and maximized are what the reader assumes without an "mdi fullscreen" or "mdi
    // window" line, so cases with such lines have to override them.
    part.fullscreen = true;
    part.maximized = true;
    change(part);
    state.oneWindow = part;
  };
}

// Takes the first list by value, so the shared minimalOneWindow is not altered. A braced list
// cannot be an operand of +, which is why the cases spell out the vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LayoutReader, WholeFiles) {
  const auto thirtyTwoDecks = [](LayoutState& s) {
    // Replaces the example's two decks with 32, since the text for this case has no other player
    // lines.
    s.players.assign(32, LayoutPlayer{{0, 0, 380, 514}, core::api::CrossfaderSide::a, false, false});
  };
  // Repeated lines follow two rules: the last one counts for library, mixer and playlist, while
  // mode, beats and most one-window settings may be given just once. When several kinds are
  // missing, one is reported, so a file with only the header complains about "mode".
  const std::vector<WholeFile> cases = {
      {"the last mixer line counts", exampleWith({"mixer closed 1 2 440 300"}),
       [](LayoutState& s) {
         // The whole line is replaced, the open state as well as the rectangle.
         s.mixer = {false, {1, 2, 440, 300}};
       }},
      {"the last library line counts", exampleWith({"library 1 2 300 300"}),
       [](LayoutState& s) {
         s.library = {1, 2, 300, 300};
       }},
      {"the last playlist line counts", exampleWith({"playlist open 1 2 300 300"}),
       [](LayoutState& s) {
         s.playlist = {true, {1, 2, 300, 300}};
       }},
      {"two beats lines", exampleWith({"beats open 0 0 760 200"}), nullptr,
       "\"beats\" line: given more than once"},
      {"two mode lines", exampleWith({"mode separate"}), nullptr,
       "\"mode\" line: given more than once"},
      {"lines in any order, blank lines skipped",
       joinLines({exampleLines[0], "", exampleLines[7], "   ", exampleLines[5], exampleLines[2],
                  exampleLines[6], exampleLines[3], exampleLines[4], exampleLines[1]}),
       [](LayoutState&) {}},
      {"no newline after the last line",
       test::exampleText().substr(0, test::exampleText().size() - 1), [](LayoutState&) {}},
      {"the smallest one-window part", exampleWith(minimalOneWindow),
       withOneWindow([](OneWindowLayout&) {})},
      {"a window size, full-screen off",
       exampleWith(minimalOneWindow +
                   std::vector<std::string>{"mdi window 1280 720", "mdi fullscreen off"}),
       withOneWindow([](OneWindowLayout& m) {
         // A size and "maximized" exclude each other, so giving 1280 720 turns the default off.
         m.maximized = false;
         m.windowWidth = 1280;
         m.windowHeight = 720;
         m.fullscreen = false;
       })},
      {"mdi window maximized",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi window maximized"}),
       withOneWindow([](OneWindowLayout&) {})},
      {"no deck panes", exampleWith({"mdi mixer closed", "mdi playlist open", "mdi beats closed"}),
       withOneWindow([](OneWindowLayout& m) {
         // No "mdi player" line means no deck panes. That is allowed, while a file without any
         // plain player line is rejected.
         m.playerSides.clear();
         m.playerFlags.clear();
         m.mixerOpen = false;
         m.playlistOpen = true;
         m.beatsOpen = false;
       })},
      {"the last mdi mixer line counts, with its rectangle or without",
       exampleWith({"mdi mixer open 0 0 440 310", "mdi mixer closed", "mdi playlist closed",
                    "mdi beats open", "mdi area 1000 800", "mdi library 0 0 1000 400"}),
       withOneWindow([](OneWindowLayout& m) {
         m.playerSides.clear();
         m.playerFlags.clear();
         // The later line has no rectangle, and the earlier 0 0 440 310 must not survive it. The
         // pane rectangles below therefore hold none for the mixer.
         m.mixerOpen = false;
         // The optional has to be given a value before its members can be set.
         m.paneRects = OneWindowPaneRects{};
         // An "mdi area" line has only a width and a height, so the area starts at 0,0.
         m.paneRects->area = {0, 0, 1000, 800};
         m.paneRects->library = {0, 0, 1000, 400};
       })},
      {"a deck pane rectangle without area and library",
       exampleWith(
           {"mdi player A 0 0 380 544", "mdi mixer open", "mdi playlist closed", "mdi beats open"}),
       nullptr, "a pane rectangle without \"mdi area\" and \"mdi library\""},
      {"a mixer pane rectangle without area and library",
       exampleWith({"mdi mixer open 0 0 440 310", "mdi playlist closed", "mdi beats open"}),
       nullptr, "a pane rectangle without \"mdi area\" and \"mdi library\""},
      {"mdi area without mdi library",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi area 1000 800"}), nullptr,
       "\"mdi area\" without \"mdi library\""},
      {"mdi library without mdi area",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi library 0 0 1000 400"}),
       nullptr, "\"mdi library\" without \"mdi area\""},
      {"no mdi mixer", exampleWith({"mdi playlist closed", "mdi beats open"}), nullptr,
       "no \"mdi mixer\" line"},
      {"no mdi playlist", exampleWith({"mdi mixer closed", "mdi beats open"}), nullptr,
       "no \"mdi playlist\" line"},
      {"no mdi beats", exampleWith({"mdi fullscreen on", "mdi mixer closed", "mdi playlist open"}),
       nullptr, "no \"mdi beats\" line"},
      {"two mdi beats lines",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi beats closed"}), nullptr,
       "\"mdi beats\" line: given more than once"},
      {"two mdi fullscreen lines",
       exampleWith(minimalOneWindow +
                   std::vector<std::string>{"mdi fullscreen on", "mdi fullscreen on"}),
       nullptr, "\"mdi fullscreen\" line: given more than once"},
      {"mdi window in both forms",
       exampleWith(minimalOneWindow +
                   std::vector<std::string>{"mdi window maximized", "mdi window 800 600"}),
       nullptr, "\"mdi window\" line: given more than once"},
      {"two mdi area lines",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi area 900 900",
                                                               "mdi area 900 900",
                                                               "mdi library 0 0 100 100"}),
       nullptr, "\"mdi area\" line: given more than once"},
      {"two mdi library lines",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi area 900 900",
                                                               "mdi library 0 0 100 100",
                                                               "mdi library 0 0 100 100"}),
       nullptr, "\"mdi library\" line: given more than once"},
      {"a one-window size below 100",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi window 99 600"}), nullptr,
       "\"mdi window\" line: width 99 is outside 100 to 16384"},
      {"mdi window with a word",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi window big"}), nullptr,
       "\"mdi window\" line: \"maximized\" or a size expected"},
      {"mdi fullscreen yes",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi fullscreen yes"}), nullptr,
       "\"mdi fullscreen\" line: \"on\" or \"off\" expected"},
      {"an mdi pane with three numbers",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi mixer open 1 2 3"}), nullptr,
       "\"mdi mixer\" line: wrong number of words"},
      {"an mdi player flag twice",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi player B cue-load cue-load"}),
       nullptr, "\"mdi player\" line: \"cue-load\" given twice"},
      {"an unknown mdi line",
       exampleWith(minimalOneWindow + std::vector<std::string>{"mdi deck A"}), nullptr,
       "unknown \"mdi\" line kind"},
      {"mdi alone", exampleWith(minimalOneWindow + std::vector<std::string>{"mdi"}), nullptr,
       "unknown \"mdi\" line kind"},
      {"32 decks", joinLines(withoutDecks() + repeatedLine("player A 0 0 380 514", 32)),
       thirtyTwoDecks},
      {"33 decks", joinLines(withoutDecks() + repeatedLine("player A 0 0 380 514", 33)), nullptr,
       "\"player\" line: more than 32 decks"},
      {"32 deck panes",
       exampleWith(
           repeatedLine("mdi player B", 32) +
           std::vector<std::string>{"mdi mixer open", "mdi playlist closed", "mdi beats open"}),
       withOneWindow([](OneWindowLayout& m) {
         // 32 is the last number of panes accepted. The next case adds one more and is rejected.
         m.playerSides.assign(32, core::api::CrossfaderSide::b);
         m.playerFlags.assign(32, {});
       })},
      {"33 deck panes",
       exampleWith(
           repeatedLine("mdi player B", 33) +
           std::vector<std::string>{"mdi mixer open", "mdi playlist closed", "mdi beats open"}),
       nullptr, "\"mdi player\" line: more than 32 deck panes"},
      {"no player line", joinLines(withoutDecks()), nullptr, "no \"player\" line"},
      {"no mode line", exampleWith({}, {"mode"}), nullptr, "no \"mode\" line"},
      {"no library line", exampleWith({}, {"library"}), nullptr, "no \"library\" line"},
      {"no mixer line", exampleWith({}, {"mixer"}), nullptr, "no \"mixer\" line"},
      {"no playlist line", exampleWith({}, {"playlist"}), nullptr, "no \"playlist\" line"},
      {"no beats line", exampleWith({}, {"beats"}), nullptr, "no \"beats\" line"},
      {"only the header", "zel-layout 2\n", nullptr, "no \"mode\" line"},
      {"an empty file", "", nullptr, "the file is empty"},
      {"a blank first line", "\n" + test::exampleText(), nullptr,
       "the first line is not \"zel-layout 2\""},
  };
  for (const WholeFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Each text is complete, so unlike the single-line test nothing is put together here.
    expectRead(c.text, c.change, c.error);
  }
}

// States the defaults outright. The table relies on the same values through withOneWindow, where a
// wrong default would be harder to spot.
TEST(LayoutReader, TheSmallestOneWindowPartIsFullscreenMaximizedAndTiled) {
  const auto read = readLayout(exampleWith(minimalOneWindow));
  ASSERT_TRUE(read.has_value()) << read.error();
  // Must stop the test if the part is missing, because the next lines dereference it.
  ASSERT_TRUE(read->oneWindow.has_value());
  EXPECT_TRUE(read->oneWindow->fullscreen);
  EXPECT_TRUE(read->oneWindow->maximized);
  // Stays 0 because no size was given, which a file cannot ask for itself: 100 is the smallest
  // width it may name.
  EXPECT_EQ(read->oneWindow->windowWidth, 0);
  // Without "mdi area" and "mdi library" lines there are no pane rectangles at all, as opposed to
  // empty ones.
  EXPECT_FALSE(read->oneWindow->paneRects.has_value());
  EXPECT_EQ(read->oneWindow->playerSides, std::vector<core::api::CrossfaderSide>{core::api::CrossfaderSide::a});
}

TEST(LayoutReader, LinesMayEndWithCarriageReturnLineFeed) {
  EXPECT_EQ(readLayout(joinLines(exampleLines, "\r\n")), exampleLayout());
  EXPECT_EQ(readLayout(joinLines(test::fullLines, "\r\n")), test::fullLayout());

  std::string mixed;  // every other line ends with CR LF
  // Even indices get CR LF, the header among them, so the ending is decided line by line and not
  // once from the first line.
  for (std::size_t i = 0; i < test::fullLines.size(); ++i)
    mixed += test::fullLines[i] + (i % 2 == 0 ? "\r\n" : "\n");
  EXPECT_EQ(readLayout(mixed), test::fullLayout());

  // Only one CR is taken off; any other is part of the line and faults it.
  std::vector<std::string> lines = exampleLines;
  // With the "\r\n" added by joinLines the line ends in two CRs. One is taken off and the other
  // sticks to the last number, giving "506\r".
  lines[4] += "\r";
  const auto twoReturns = readLayout(joinLines(lines, "\r\n"));
  ASSERT_FALSE(twoReturns.has_value());
  EXPECT_EQ(twoReturns.error(), readError("\"library\" line: malformed number"));
  // Without a line feed the whole text is a single line, which cannot equal the header.
  const auto crOnly = readLayout(joinLines(exampleLines, "\r"));
  ASSERT_FALSE(crOnly.has_value());
  EXPECT_EQ(crOnly.error(), readError("the first line is not \"zel-layout 2\""));
}

}  // namespace
}  // namespace zel::player_ui::sdl
