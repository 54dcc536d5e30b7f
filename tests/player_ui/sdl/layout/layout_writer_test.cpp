/*
 * Checks writeLayout together with readLayout: valid layouts must give the expected text and read
 * back equal, and invalid ones must be refused with an exact message. The case tables start from
 * the two sample layouts and alter copies of them through changed and withOneWindow, so no case
 * affects another. The table of refused layouts serves two tests: one checks the messages and that
 * a saved file stays untouched, the other that keepWithinLayoutLimits makes the cases with numbers
 * out of range writable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/layout/layout_format.h"
#include "tests/player_ui/sdl/layout/layout_samples.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using test::exampleLayout;
using test::fullLayout;

TEST(LayoutWriter, WritesEveryLineInItsOrder) {
  EXPECT_EQ(writeLayout(exampleLayout()), test::exampleText());
  EXPECT_EQ(writeLayout(fullLayout()), test::fullText());
}

// Takes the state by value, so the change works on a copy and a whole case fits into one
// expression of a table.
LayoutState changed(LayoutState state, const std::function<void(LayoutState&)>& change) {
  change(state);
  return state;
}

// Does the same for the one-window part. A state without that part, such as exampleLayout, first
// gets a small valid one; a state that has it, such as fullLayout, goes to the change as it is.
LayoutState withOneWindow(LayoutState state, const std::function<void(OneWindowLayout&)>& change) {
  if (!state.oneWindow) {
    state.oneWindow = OneWindowLayout{};
    // One side needs one flag pair beside it, because the writer refuses lists of different
    // lengths.
    state.oneWindow->playerSides = {core::api::CrossfaderSide::a};
    state.oneWindow->playerFlags = {{}};
    // A part without a window size reads back as maximized, so it has to be maximized from the
    // start to compare equal after a round trip.
    state.oneWindow->maximized = true;
  }
  change(*state.oneWindow);
  return state;
}

// The name only labels a failure through SCOPED_TRACE; the state is both the input and the
// expected result.
struct RoundTrip {
  std::string name;
  LayoutState state;
};

// Whole states are compared, so each one must already have the form the reader gives back: a value
// that the file does not hold must equal what the reader fills in. A new case that is neither
// maximized nor sized would fail for that reason alone.
std::vector<RoundTrip> roundTrips() {
  const Placement display{0, 0, 1920, 1080};
  return {
      {"the example", exampleLayout()},
      {"every kind of line", fullLayout()},
      {"default arrangement 1920 x 1080", defaultWindowArrangement(display, {})},
      {"default arrangement 1000 x 700", defaultWindowArrangement({0, 0, 1000, 700}, {})},
      {"default arrangement on a second display",
       defaultWindowArrangement({1920, -200, 2560, 1440}, {})},
      {"default one-window part, maximized", changed(defaultWindowArrangement(display, {}),
                                                     [](LayoutState& s) {
                                                       s.mode = WindowMode::oneWindow;
                                                       s.oneWindow = defaultOneWindowLayout();
                                                       // The default part has no size and is not maximized,
                                                       // which the file cannot express; without this line
                                                       // the state read back would differ.
                                                       s.oneWindow->maximized = true;
                                                     })},
      {"limits at their edges", changed(exampleLayout(),
                                        [](LayoutState& s) {
                                          // The first deck takes the lowest position with the
                                          // smallest size, the second the highest position with
                                          // the largest size.
                                          s.players[0].rect = {-80000, -80000, 100, 100};
                                          s.players[1].rect = {80000, 80000, 16384, 16384};
                                          // The smallest width together with the largest height
                                          // shows that the two are limited separately.
                                          s.mixer.rect = {0, 0, 100, 16384};
                                        })},
      {"32 decks with every side and flag", changed(exampleLayout(),
                                                    [](LayoutState& s) {
                                                      s.players.clear();
                                                      // 32 is the largest number of decks accepted. i % 3
                                                      // runs through the three sides, and the two flag
                                                      // tests give all four pairs: 0 gives on/on, 1
                                                      // off/on, 2 on/off, 3 off/off. As 3 and 4 share no
                                                      // factor, the first twelve decks already hold every
                                                      // combination of side and flags.
                                                      for (int i = 0; i < 32; ++i)
                                                        s.players.push_back(
                                                            {{i * 10, -i, 380, 514},
                                                             static_cast<core::api::CrossfaderSide>(i % 3),
                                                             i % 2 == 0,
                                                             i % 4 < 2});
                                                    })},
      {"one deck, everything closed, horizontal beats", changed(exampleLayout(),
                                                                [](LayoutState& s) {
                                                                  s.players.resize(1);
                                                                  // Closed windows keep their rectangles in the file,
                                                                  // so those must come back as well.
                                                                  s.mixer.open = false;
                                                                  s.beats.open = false;
                                                                  s.beatsVertical = false;
                                                                })},
      {"one-window part in separate mode", withOneWindow(exampleLayout(), [](OneWindowLayout&) {})},
      {"no deck panes, full-screen, a window size", withOneWindow(exampleLayout(),
                                                                  [](OneWindowLayout& m) {
                                                                    // An empty list of deck panes is valid, while an
                                                                    // empty list of deck windows is refused with "no
                                                                    // deck". Sides and flags are cleared together to
                                                                    // keep their lengths equal.
                                                                    m.playerSides.clear();
                                                                    m.playerFlags.clear();
                                                                    m.fullscreen = true;
                                                                    // The helper has just set maximized on the new part;
                                                                    // left on, the size below would not be written and
                                                                    // would read back as 0 x 0.
                                                                    m.maximized = false;
                                                                    m.windowWidth = 100;
                                                                    m.windowHeight = 16384;
                                                                  })},
      {"32 deck panes, all without a place",
       withOneWindow(fullLayout(),
                     [](OneWindowLayout& m) {
                       // All three parallel lists get 32 entries. paneRects itself stays, with its
                       // area and library, so this differs from a part that has no pane rectangles
                       // at all.
                       m.playerSides.assign(32, core::api::CrossfaderSide::b);
                       m.playerFlags.assign(32, {true, false});
                       m.paneRects->players.assign(32, std::nullopt);
                       m.paneRects->mixer.reset();
                       m.paneRects->beats.reset();
                     })},
      {"every tool pane placed", withOneWindow(fullLayout(),
                                               [](OneWindowLayout& m) {
                                                 // Of the tool panes, the full sample leaves only the
                                                 // playlist without a place, so this one rectangle
                                                 // completes the set.
                                                 m.paneRects->playlist = AreaRect{1, 2, 300, 400};
                                               })},
  };
}

TEST(LayoutWriter, WhatIsWrittenReadsBackAsItWas) {
  for (const RoundTrip& c : roundTrips()) {
    SCOPED_TRACE(c.name);
    const auto text = writeLayout(c.state);
    // ASSERT ends the whole test here because the next step dereferences the result; a mere
    // difference in the state lets the remaining cases run.
    ASSERT_TRUE(text.has_value()) << text.error();
    const auto read = readLayout(*text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, c.state);
  }
}

TEST(LayoutWriter, AOneWindowWithoutSizeOrMaximizedReadsBackMaximized) {
  LayoutState state = exampleLayout();
  state.oneWindow = defaultOneWindowLayout();  // neither maximized nor a size
  const auto text = writeLayout(state);
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(text->find("mdi window"), std::string::npos);
  // A size line would stand between the fullscreen and mixer lines. Without pane rectangles the
  // mixer and beats lines carry no numbers and no area or library line follows, so the beats line
  // ends the file.
  EXPECT_TRUE(
      text->ends_with("mdi player A\n"
                      "mdi player B\n"
                      "mdi fullscreen off\n"
                      "mdi mixer open\n"
                      "mdi playlist closed\n"
                      "mdi beats open\n"));
  const auto read = readLayout(*text);
  ASSERT_TRUE(read.has_value()) << read.error();
  // The missing size line reads as maximized, so this is the one field that changes on the way
  // through the file.
  state.oneWindow->maximized = true;
  EXPECT_EQ(*read, state);

  // A maximized window does not keep its size in the file either.
  LayoutState sized = exampleLayout();
  sized.oneWindow = defaultOneWindowLayout();
  sized.oneWindow->maximized = true;
  sized.oneWindow->windowWidth = 1280;
  sized.oneWindow->windowHeight = 720;
  const auto maximized = readLayout(writeLayout(sized).value());
  ASSERT_TRUE(maximized.has_value()) << maximized.error();
  EXPECT_TRUE(maximized->oneWindow->maximized);
  EXPECT_EQ(maximized->oneWindow->windowWidth, 0);
  EXPECT_EQ(maximized->oneWindow->windowHeight, 0);
}

// The error holds only the reason. The test puts the prefix of writeLayout or of saveLayoutFile in
// front of it, so one table covers both.
struct Refused {
  std::string name;
  LayoutState state;
  std::string error;
};

// Messages count decks and panes from 1, so a change to players[1] is reported as "deck 2".
std::vector<Refused> refusedLayouts() {
  const auto separate = [](const std::function<void(LayoutState&)>& change) {
    return changed(exampleLayout(), change);
  };
  // Starts from fullLayout because several changes reach into paneRects and its rectangles without
  // a test, and the example has no one-window part.
  const auto oneWindow = [](const std::function<void(OneWindowLayout&)>& change) {
    return withOneWindow(fullLayout(), change);
  };
  return {
      {"a new layout", LayoutState{}, "no deck"},
      {"no deck", separate([](LayoutState& s) { s.players.clear(); }), "no deck"},
      {"33 decks", separate([](LayoutState& s) { s.players.resize(33, s.players[0]); }),
       "33 decks, at most 32"},
      {"a deck window narrower than 100",
       separate([](LayoutState& s) { s.players[1].rect.w = 99; }),
       "deck 2 window: width 99 is outside 100 to 16384"},
      {"a deck window lower than 100", separate([](LayoutState& s) { s.players[0].rect.h = 0; }),
       "deck 1 window: height 0 is outside 100 to 16384"},
      {"a deck window far out", separate([](LayoutState& s) { s.players[0].rect.x = -80001; }),
       "deck 1 window: x -80001 is outside -80000 to 80000"},
      {"an unknown crossfader side", separate([](LayoutState& s) { s.players[1].side = core::api::CrossfaderSide{3}; }),
       "deck 2: crossfader side 3 is not 0, 1 or 2"},
      {"an unknown window mode",
       separate([](LayoutState& s) { s.mode = static_cast<WindowMode>(2); }),
       "unknown window mode 2"},
      {"the library window", separate([](LayoutState& s) { s.library.y = 80001; }),
       "library window: y 80001 is outside -80000 to 80000"},
      {"the mixer window", separate([](LayoutState& s) { s.mixer.rect.w = 16385; }),
       "mixer window: width 16385 is outside 100 to 16384"},
      {"a closed playlist window", separate([](LayoutState& s) {
         // A closed window is checked like an open one, since its rectangle is written too.
         s.playlist = {false, {}};
       }),
       "playlist window: width 0 is outside 100 to 16384"},
      {"the beats window", separate([](LayoutState& s) { s.beats.rect.h = 99; }),
       "beats window: height 99 is outside 100 to 16384"},
      {"33 deck panes", oneWindow([](OneWindowLayout& m) {
         // All three lists grow to 33, so that the limit is the only rule broken and not the one
         // on equal lengths.
         m.playerSides.resize(33, core::api::CrossfaderSide::a);
         m.playerFlags.resize(33);
         m.paneRects->players.resize(33);
       }),
       "33 deck panes, at most 32"},
      {"an unknown pane side", oneWindow([](OneWindowLayout& m) { m.playerSides[2] = core::api::CrossfaderSide{255}; }),
       "deck pane 3: crossfader side 255 is not 0, 1 or 2"},
      {"fewer flag pairs than deck panes",
       oneWindow([](OneWindowLayout& m) { m.playerFlags.pop_back(); }),
       "3 deck panes but 2 flag pairs"},
      {"more flag pairs than deck panes",
       oneWindow([](OneWindowLayout& m) { m.playerFlags.emplace_back(); }),
       "3 deck panes but 4 flag pairs"},
      {"a one window narrower than 100", oneWindow([](OneWindowLayout& m) { m.windowWidth = 99; }),
       "one window size: width 99 is outside 100 to 16384"},
      {"a one window higher than 16384",
       oneWindow([](OneWindowLayout& m) { m.windowHeight = 16385; }),
       "one window size: height 16385 is outside 100 to 16384"},
      {"a pane area off the origin", oneWindow([](OneWindowLayout& m) { m.paneRects->area.x = 5; }),
       "pane area: it does not start at 0, 0"},
      {"a pane area lower than 100",
       oneWindow([](OneWindowLayout& m) { m.paneRects->area.h = 50; }),
       "pane area: height 50 is outside 100 to 16384"},
      {"fewer pane rectangles than deck panes",
       oneWindow([](OneWindowLayout& m) { m.paneRects->players.pop_back(); }),
       "3 deck panes but 2 pane rectangles"},
      {"a deck pane narrower than 100",
       oneWindow([](OneWindowLayout& m) { m.paneRects->players[2]->w = 10; }),
       "deck pane 3: width 10 is outside 100 to 16384"},
      {"the mixer pane", oneWindow([](OneWindowLayout& m) { m.paneRects->mixer->y = -90000; }),
       "mixer pane: y -90000 is outside -80000 to 80000"},
      {"the playlist pane", oneWindow([](OneWindowLayout& m) {
         // Width and height are both too small, but only the width is named: the message gives the
         // first fault found.
         m.paneRects->playlist = AreaRect{0, 0, 99, 99};
       }),
       "playlist pane: width 99 is outside 100 to 16384"},
      {"the beats pane", oneWindow([](OneWindowLayout& m) { m.paneRects->beats->h = 16385; }),
       "beats pane: height 16385 is outside 100 to 16384"},
      {"no library pane", oneWindow([](OneWindowLayout& m) { m.paneRects->library = {}; }),
       "library pane: width 0 is outside 100 to 16384"},
  };
}

TEST(LayoutWriter, RefusesEveryLayoutTheReaderWouldReject) {
  const zel::test::TempDir dir;
  const auto path = dir.file("layout");
  // Puts a valid file in place first. After every refused save its text must still be the full
  // sample, which shows that a refusal leaves the old file alone.
  ASSERT_TRUE(saveLayoutFile(path, fullLayout()).has_value());
  for (const Refused& c : refusedLayouts()) {
    SCOPED_TRACE(c.name);
    const auto text = writeLayout(c.state);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(), "cannot write the layout: " + c.error);
    const auto saved = saveLayoutFile(path, c.state);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "cannot write the layout to " + path.string() + ": " + c.error);
    EXPECT_EQ(zel::test::readFileText(path), test::fullText());
  }
}

// What the running windows give is kept within the limits before it is saved: every layout refused
// for a rectangle or a size outside them is written once kept within them.
TEST(LayoutWriter, EveryLayoutKeptWithinTheLimitsIsWritten) {
  // Each case is copied because keepWithinLayoutLimits changes the state in place.
  for (Refused c : refusedLayouts()) {
    // Only messages about a number out of range hold these words. Wrong counts, unknown sides or
    // modes and a pane area off the origin are passed over here.
    if (c.error.find(" is outside ") == std::string::npos) continue;
    SCOPED_TRACE(c.name);
    keepWithinLayoutLimits(c.state);
    const auto text = writeLayout(c.state);
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_TRUE(readLayout(*text).has_value());
  }

  LayoutState state = exampleLayout();
  // Each number moves to its nearest limit on its own: x -80001 to -80000, y 90000 to 80000, width
  // 80 to 100, height 16385 to 16384.
  state.players[0].rect = {-80001, 90000, 80, 16385};
  keepWithinLayoutLimits(state);
  EXPECT_EQ(state.players[0].rect, (Placement{-80000, 80000, 100, 16384}));
  EXPECT_EQ(state.players[1].rect, exampleLayout().players[1].rect) << "what is inside stays";
}

// A size counts as written only if the window is not maximized and both numbers are above zero. So
// 50 x 50 passes when maximized, and 0, -5 or a missing height pass without it, while a width of
// 99 beside a height of 720 is written, checked and refused.
TEST(LayoutWriter, SizesThatAreNotWrittenAreNotChecked) {
  // Without a written size line the window reads back maximized; its stored size is no fault.
  for (const auto& [maximized, width, height] :
       {std::tuple{true, 50, 50}, {false, 0, 700}, {false, -5, 700}, {false, 900, 0}}) {
    LayoutState state = withOneWindow(exampleLayout(), [&](OneWindowLayout& m) {
      // These values replace the maximized flag that withOneWindow has just set.
      m.maximized = maximized;
      m.windowWidth = width;
      m.windowHeight = height;
    });
    const auto text = writeLayout(state);
    ASSERT_TRUE(text.has_value()) << text.error();
    const auto read = readLayout(*text);
    ASSERT_TRUE(read.has_value()) << read.error();
    // True for all four cases, also for the three whose state said it was not maximized.
    EXPECT_TRUE(read->oneWindow->maximized);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
