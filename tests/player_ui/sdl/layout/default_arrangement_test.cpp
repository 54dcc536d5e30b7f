/*
 * Pins the window positions computed from a display rectangle and a set of sizes, and the clamping
 * of a rectangle into a display. Results are absolute screen coordinates, so a display that does
 * not start at 0,0 shifts them with it. The arrangement has two forms, with the library under the
 * decks or between them, and the tests cover both and the height where one gives way to the other.
 * The Full HD result must also equal the shared sample layout and text that the reader tests build
 * on, so changing a default size touches those samples too.
 */
#include "player_ui/sdl/layout/default_arrangement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_ui/sdl/layout/clamp_to_display.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "tests/player_ui/sdl/layout/layout_samples.h"

namespace zel::player_ui::sdl {
namespace {

TEST(DefaultArrangement, FullHdDisplayGivesTheStandardEightLines) {
  // The empty size list keeps the defaults. The row is 380 + 12 + 440 + 12 + 380 = 1224 wide, so
  // it starts at (1920 - 1224) / 2 = 348, and the library gets 1080 - 562 - 12 = 506 of height.
  const LayoutState state = defaultWindowArrangement({0, 0, 1920, 1080}, {});
  EXPECT_EQ(state, test::exampleLayout());
  EXPECT_EQ(writeLayout(state), test::exampleText());
}

TEST(DefaultArrangement, LowDisplaysHaveTheLibraryBetweenTheDecks) {
  // Too low for the library's 430 under the decks: it stands under the crossfader, between the
  // decks, 600 wide at least; the beat view goes under deck A, the closed playlist over the
  // library. Narrow displays take the library's width from the decks.
  const struct {
    const char* name;
    // The display height decides the form: under the decks even 1600 x 1000 would leave only 1000
    // - 562 - 12 = 426, four short of 430.
    Placement display;
    // At 1366 wide each deck gets (1366 - 600 - 2 x 12) / 2 = 371 instead of 380. At 720 high the
    // library's top is 720 - 430 = 290, which leaves the mixer 290 - 48 = 242 instead of 280. The
    // playlist shares the library's right edge: 383 + 600 - 560 = 423.
    Placement deckA, deckB, mixer, library, beats, playlist;
  } cases[] = {
      {"1366 x 768",
       {0, 0, 1366, 768},
       {0, 0, 371, 514},
       {995, 0, 371, 514},
       {463, 0, 440, 280},
       {383, 328, 600, 440},
       {0, 562, 371, 206},
       {423, 328, 560, 440}},
      {"1280 x 720: the crossfader gives way to the library's 430",
       {0, 0, 1280, 720},
       {0, 0, 328, 514},
       {952, 0, 328, 514},
       {420, 0, 440, 242},
       {340, 290, 600, 430},
       {0, 562, 328, 158},
       {380, 290, 560, 430}},
      {"1000 x 700",
       {0, 0, 1000, 700},
       {0, 0, 188, 514},
       {812, 0, 188, 514},
       {280, 0, 440, 222},
       {200, 270, 600, 430},
       {0, 562, 188, 138},
       {240, 270, 560, 430}},
      {"1600 x 1000 below the origin: the library grows to 800, the row is centred",
       {0, 100, 1600, 1000},
       {8, 100, 380, 514},
       {1212, 100, 380, 514},
       {580, 100, 440, 280},
       {400, 428, 800, 640},
       {8, 662, 380, 438},
       {640, 428, 560, 640}},
  };
  for (const auto& c : cases) {
    const LayoutState state = defaultWindowArrangement(c.display, {});
    // Must stop the test here, because the next checks index both players.
    ASSERT_EQ(state.players.size(), 2u) << c.name;
    EXPECT_EQ(state.players[0], (LayoutPlayer{c.deckA, core::api::CrossfaderSide::a, false, false})) << c.name;
    EXPECT_EQ(state.players[1], (LayoutPlayer{c.deckB, core::api::CrossfaderSide::b, false, false})) << c.name;
    EXPECT_EQ(state.mixer, (LayoutTool{true, c.mixer})) << c.name;
    EXPECT_EQ(state.library, c.library) << c.name;
    EXPECT_EQ(state.beats, (LayoutTool{true, c.beats})) << c.name;
    EXPECT_TRUE(state.beatsVertical) << c.name;
    EXPECT_EQ(state.playlist, (LayoutTool{false, c.playlist})) << c.name;
    EXPECT_EQ(state.mode, WindowMode::separate) << c.name;
  }
}

TEST(DefaultArrangement, TheLibraryStaysUnderTheDecksWhileItHasItsRows) {
  // 1004 high leaves the library exactly its 430 under the decks.
  const LayoutState state = defaultWindowArrangement({0, 0, 1920, 1004}, {});
  EXPECT_EQ(state.library, (Placement{348, 562, 1224, 430}));
  // The mixer's bottom is level with the decks' bottom: 514 - 280 = 234. The beat view takes the
  // space above it.
  EXPECT_EQ(state.mixer.rect, (Placement{740, 234, 440, 280}));
}

TEST(DefaultArrangement, FollowsTheDisplayAndTheSizes) {
  // A second display right of the first, above the origin, with larger decks and mixer.
  const ArrangementSizes sizes{.deckWidth = 400,
                               .deckHeight = 600,
                               .mixerWidth = 500,
                               .mixerHeight = 300,
                               .libraryHeight = 500};
  const LayoutState state = defaultWindowArrangement({1920, -100, 2560, 1440}, sizes);
  // row 2 x 400 + 500 + 24 = 1324, x0 = 1920 + (2560 - 1324) / 2 = 2538
  EXPECT_EQ(state.players[0].rect, (Placement{2538, -100, 400, 600}));
  EXPECT_EQ(state.players[1].rect, (Placement{2538 + 400 + 12 + 500 + 12, -100, 400, 600}));
  // 600 - 300 - 48 = 252 high. The mixer follows 48 below, at -100 + 252 + 48 = 200.
  EXPECT_EQ(state.beats.rect, (Placement{2950, -100, 500, 252}));
  EXPECT_EQ(state.mixer.rect, (Placement{2950, 200, 500, 300}));
  // The display has 1340 - 548 - 12 = 780 left here, but the library stays at the given 500.
  EXPECT_EQ(state.library, (Placement{2538, 548, 1324, 500}));
  // There is room beside the row, so the playlist stands right of it, at 2538 + 1324 + 12 = 3874,
  // and does not cover the library.
  EXPECT_EQ(state.playlist.rect, (Placement{3874, 548, 560, 640}));
}

TEST(DefaultArrangement, TheBeatViewKeepsItsLeastHeight) {
  const ArrangementSizes shortDecks{.deckHeight = 350};  // 350 - 280 - 48 = 22
  EXPECT_EQ(defaultWindowArrangement({0, 0, 1920, 1080}, shortDecks).beats.rect.h, 100);
}

TEST(DefaultArrangement, OneWindowDefaults) {
  const OneWindowLayout part = defaultOneWindowLayout();
  EXPECT_EQ(part.playerSides, (std::vector<core::api::CrossfaderSide>{core::api::CrossfaderSide::a, core::api::CrossfaderSide::b}));
  EXPECT_EQ(part.playerFlags, (std::vector<OneWindowPlayerFlags>{{false, false}, {false, false}}));
  EXPECT_TRUE(part.mixerOpen);
  EXPECT_FALSE(part.playlistOpen);
  EXPECT_TRUE(part.beatsOpen);
  // Unlike a file without "mdi fullscreen" and "mdi window" lines, which reads as full-screen and
  // maximized.
  EXPECT_FALSE(part.fullscreen);
  EXPECT_FALSE(part.maximized);
  EXPECT_EQ(part.windowWidth, 0);
  EXPECT_EQ(part.windowHeight, 0);
  EXPECT_FALSE(part.paneRects.has_value());
}

// The order matters: with its width still 3000, a rectangle aligned to the right edge would start
// at 1920 - 3000 = -1080, outside the display.
TEST(ClampToDisplay, ShrinksThenMovesInside) {
  const Placement display{0, 0, 1920, 1080};
  // Spans x 1920 to 3200 and y -200 to 824, so a window 380 wide can start at 2820 at most.
  const Placement second{1920, -200, 1280, 1024};
  const struct {
    Placement rect, display, expected;
  } cases[] = {
      {{100, 100, 380, 514}, display, {100, 100, 380, 514}},    // inside: unchanged
      {{1800, 900, 380, 514}, display, {1540, 566, 380, 514}},  // over the right and bottom
      {{-50, -20, 380, 514}, display, {0, 0, 380, 514}},        // over the left and top
      {{-500, 10, 3000, 2000}, display, {0, 0, 1920, 1080}},    // larger: shrunk, then moved
      {{1540, 0, 380, 514}, display, {1540, 0, 380, 514}},      // touching the edge stays
      {{100, 100, 380, 514}, second, {1920, 100, 380, 514}},    // onto the second display
      {{5000, -900, 380, 514}, second, {2820, -200, 380, 514}},
      {{80000, 80000, 20000, 20000}, second, {1920, -200, 1280, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.rect.x << " " << c.rect.y << " " << c.rect.w << " " << c.rect.h);
    EXPECT_EQ(clampToDisplay(c.rect, c.display), c.expected);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
