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
  const LayoutState state = defaultWindowArrangement({0, 0, 1920, 1080}, {});
  EXPECT_EQ(state, test::exampleLayout());
  EXPECT_EQ(writeLayout(state), test::exampleText());
}

TEST(DefaultArrangement, SmallDisplayClampsEveryWindowIntoIt) {
  // The row of 1224 is wider than 1000: it starts at the left edge, deck B is moved in, the
  // library keeps its least height of 300 and moves up, the playlist moves onto the display.
  const LayoutState state = defaultWindowArrangement({0, 0, 1000, 700}, {});
  ASSERT_EQ(state.players.size(), 2u);
  EXPECT_EQ(state.players[0], (LayoutPlayer{{0, 0, 380, 514}, 1, false, false}));
  EXPECT_EQ(state.players[1], (LayoutPlayer{{620, 0, 380, 514}, 2, false, false}));
  EXPECT_EQ(state.beats, (LayoutTool{true, {392, 0, 440, 186}}));
  EXPECT_TRUE(state.beatsVertical);
  EXPECT_EQ(state.mixer, (LayoutTool{true, {392, 234, 440, 280}}));
  EXPECT_EQ(state.library, (Placement{0, 400, 1000, 300}));
  EXPECT_EQ(state.playlist, (LayoutTool{false, {440, 60, 560, 640}}));
  EXPECT_EQ(state.mode, WindowMode::separate);
  EXPECT_FALSE(state.mdi.has_value());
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
  EXPECT_EQ(state.beats.rect, (Placement{2950, -100, 500, 252}));
  EXPECT_EQ(state.mixer.rect, (Placement{2950, 200, 500, 300}));
  EXPECT_EQ(state.library, (Placement{2538, 548, 1324, 500}));
  EXPECT_EQ(state.playlist.rect, (Placement{3874, 548, 560, 640}));
}

TEST(DefaultArrangement, TheBeatViewKeepsItsLeastHeight) {
  const ArrangementSizes shortDecks{.deckHeight = 350};  // 350 - 280 - 48 = 22
  EXPECT_EQ(defaultWindowArrangement({0, 0, 1920, 1080}, shortDecks).beats.rect.h, 100);
}

TEST(DefaultArrangement, OneWindowDefaults) {
  const MdiLayout mdi = defaultMdiLayout();
  EXPECT_EQ(mdi.playerSides, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(mdi.playerFlags, (std::vector<MdiPlayerFlags>{{false, false}, {false, false}}));
  EXPECT_TRUE(mdi.mixerOpen);
  EXPECT_FALSE(mdi.playlistOpen);
  EXPECT_TRUE(mdi.beatsOpen);
  EXPECT_FALSE(mdi.fullscreen);
  EXPECT_FALSE(mdi.maximized);
  EXPECT_EQ(mdi.windowWidth, 0);
  EXPECT_EQ(mdi.windowHeight, 0);
  EXPECT_FALSE(mdi.paneRects.has_value());
}

TEST(ClampToDisplay, ShrinksThenMovesInside) {
  const Placement display{0, 0, 1920, 1080};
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
