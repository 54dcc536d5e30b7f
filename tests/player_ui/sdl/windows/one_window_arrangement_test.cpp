// The automatic arrangement of the one window's panes, worked out by hand for the windows a DJ
// meets: the usual two players with the mixer and the library, a third player, the beat view as
// a band on top or standing between the players, the library between the players on laptop
// screens, and windows too small for anything.

#include "player_ui/sdl/windows/one_window_arrangement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/windows/pane_geometry.h"

namespace zel::player_ui::sdl {
namespace {

void expectNear(const std::optional<Rect>& got, const std::optional<Rect>& want,
                const std::string& what) {
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (!want) return;
  EXPECT_NEAR(got->x, want->x, 0.01) << what;
  EXPECT_NEAR(got->y, want->y, 0.01) << what;
  EXPECT_NEAR(got->w, want->w, 0.01) << what;
  EXPECT_NEAR(got->h, want->h, 0.01) << what;
}

// Every pane the arrangement gives, for the checks that hold for every window.
std::vector<Rect> allPanes(const OneWindowArrangement& a) {
  std::vector<Rect> panes = a.players;
  for (const std::optional<Rect>& r : {a.mixer, a.playlist, a.library, a.beats})
    if (r) panes.push_back(*r);
  return panes;
}

struct Case {
  std::string name;
  Rect area;
  PaneCounts counts;
  std::vector<Rect> players;
  std::optional<Rect> mixer;
  std::optional<Rect> playlist;
  std::optional<Rect> library;
  std::optional<Rect> beats;
};

// Two players with the mixer between them, scaled by 500 / 544 (the row takes half of 1000).
constexpr float kRowScale = 500.0f / 544.0f;
// Three players and the mixer fill the 1268 usable units less three gaps: 1250 / 1580.
constexpr float kThreeScale = 1250.0f / 1580.0f;
// Under a 230-unit band of beats the row takes half of the 664 units left: 332 / 544.
constexpr float kUnderBandScale = 332.0f / 544.0f;

TEST(OneWindowArrangement, TilesThePanesOfTheCommonWindows) {
  const float rowWidth = 1200 * kRowScale + 12;  // two players, the mixer and two gaps
  const float rowLeft = 6 + (1588 - rowWidth) / 2;
  const float player = 380 * kRowScale;
  const float mixer = 440 * kRowScale;
  const float three = 380 * kThreeScale;
  const std::vector<Case> cases = {
      {"two players, mixer, library and playlist in 1600 x 1000: the row is half the height",
       {0, 0, 1600, 1000},
       {2, true, true, true, false, false},
       {{rowLeft, 6, player, 500}, {rowLeft + player + 6 + mixer + 6, 6, player, 500}},
       Rect{rowLeft + player + 6, 6, mixer, 500},
       // The band below is 1000 - 6 - (6 + 500 + 6) = 482 high; the playlist takes 40 % of the
       // width less a gap, at most 560.
       Rect{6 + 1022 + 6, 512, 560, 482},
       Rect{6, 512, 1022, 482},
       std::nullopt},
      {"the default window of a 1920 x 1080 screen keeps the band under the row",
       // The library between the players would leave them 423 / 760 of their size, less than
       // the row's 463.5 / 544 here.
       {0, 0, 1047, 927},
       {2, true, false, true, true, true},
       {{6.28674f, 6, 323.768f, 463.5f}, {716.945f, 6, 323.768f, 463.5f}},
       Rect{336.055f, 205.373f, 374.89f, 264.127f},
       std::nullopt,
       Rect{6, 475.5f, 1035, 445.5f},
       Rect{336.055f, 6, 374.89f, 193.373f}},
      {"1600 x 900 is too low for the band: the library stands between the players",
       {0, 0, 1600, 900},
       {2, true, true, true, false, false},
       // The players leave the playlist under the last one its least height of 352: they are
       // 888 - 6 - 352 = 530 high.
       {{6, 6, 380 * 530.0f / 544, 530}, {1594 - 380 * 530.0f / 544, 6, 380 * 530.0f / 544, 530}},
       // The middle takes what the players leave; the mixer keeps its height.
       Rect{12 + 380 * 530.0f / 544, 6, 1588 - 12 - 760 * 530.0f / 544, 310},
       // Under the last player, down to the margin.
       Rect{1594 - 380 * 530.0f / 544, 542, 380 * 530.0f / 544, 352},
       Rect{12 + 380 * 530.0f / 544, 322, 1588 - 12 - 760 * 530.0f / 544, 572},
       std::nullopt},
      {"1366 x 768: the players give the library its least width of 600",
       {0, 0, 1366, 768},
       {2, true, false, true, true, true},
       {{6, 6, 742.0f / 2, 544 * 742.0f / 760}, {989, 6, 742.0f / 2, 544 * 742.0f / 760}},
       // The library keeps its least height of 462: the mixer gets 756 - 6 - 462.
       Rect{383, 6, 600, 288},
       std::nullopt,
       Rect{383, 300, 600, 462},
       // The vertical beat view under the first player.
       Rect{6, 12 + 544 * 742.0f / 760, 742.0f / 2, 756 - 6 - 544 * 742.0f / 760}},
      {"1280 x 720: narrower players, the mixer at 240 of its 310",
       {0, 0, 1280, 720},
       {2, true, false, true, true, true},
       {{6, 6, 328, 544 * 656.0f / 760}, {946, 6, 328, 544 * 656.0f / 760}},
       Rect{340, 6, 600, 240},
       std::nullopt,
       Rect{340, 252, 600, 462},
       Rect{6, 12 + 544 * 656.0f / 760, 328, 708 - 6 - 544 * 656.0f / 760}},
      {"one player: the beat view and the playlist would share its width, too narrow for the "
       "playlist's buttons, so the band under the row holds them",
       // The row takes half the height (350 / 544) and is centred; the band the 332 left, the
       // playlist 40 % of it.
       {0, 0, 1000, 700},
       {1, false, true, true, true, true},
       {{6 + (988 - 610 * 350.0f / 544 - 6) / 2, 6, 380 * 350.0f / 544, 350}},
       std::nullopt,
       Rect{6 + 982 * 0.6f + 6, 362, 982 * 0.4f, 332},
       Rect{6, 362, 982 * 0.6f, 332},
       Rect{6 + (988 - 610 * 350.0f / 544 - 6) / 2 + 380 * 350.0f / 544 + 6, 6,
            230 * 350.0f / 544, 350}},
      {"a third player shrinks the row to the width",
       {0, 0, 1280, 1200},
       {3, true, false, true, false, false},
       {{6, 6, three, 544 * kThreeScale},
        {6 + three + 6 + 440 * kThreeScale + 6, 6, three, 544 * kThreeScale},
        {6 + 2 * three + 440 * kThreeScale + 18, 6, three, 544 * kThreeScale}},
       Rect{6 + three + 6, 6, 440 * kThreeScale, 544 * kThreeScale},
       std::nullopt,
       Rect{6, 6 + 544 * kThreeScale + 6, 1268, 1200 - 18 - 544 * kThreeScale},
       std::nullopt},
      {"the vertical beat view stands above the mixer, 6 units apart",
       {0, 0, 1600, 900},
       {2, true, false, false, true, true},
       {{194, 6, 380, 544}, {1026, 6, 380, 544}},
       Rect{580, 240, 440, 310},
       std::nullopt,
       std::nullopt,
       Rect{580, 6, 440, 228}},
      {"without a mixer the vertical beat view takes the middle, 230 wide",
       {0, 0, 1600, 900},
       {2, false, false, false, true, true},
       {{299, 6, 380, 544}, {921, 6, 380, 544}},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       Rect{685, 6, 230, 544}},
      {"the beats band is never more than 230 high",
       {0, 0, 1600, 900},
       {2, true, false, true, true, false},
       {{6 + (1588 - 1200 * kUnderBandScale - 12) / 2, 242, 380 * kUnderBandScale, 332},
        {6 + (1588 - 1200 * kUnderBandScale - 12) / 2 + 820 * kUnderBandScale + 12, 242,
         380 * kUnderBandScale, 332}},
       Rect{6 + (1588 - 1200 * kUnderBandScale - 12) / 2 + 380 * kUnderBandScale + 6, 242,
            440 * kUnderBandScale, 332},
       std::nullopt,
       Rect{6, 580, 1588, 314},
       Rect{6, 6, 1588, 230}},
      {"the beats band is a third of the height at most",
       {0, 0, 1000, 312},
       {0, false, false, false, true, false},
       {},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       Rect{6, 6, 988, 100}},
      {"the mixer alone without a player",
       {0, 0, 1000, 700},
       {0, true, false, false, false, false},
       {},
       Rect{280, 6, 440, 544},
       std::nullopt,
       std::nullopt,
       std::nullopt},
      {"the library alone fills the window less the margins, wherever the area starts",
       {100, 50, 800, 600},
       {0, false, false, true, false, false},
       {},
       std::nullopt,
       std::nullopt,
       Rect{106, 56, 788, 588},
       std::nullopt},
      {"a window of nothing gives empty panes, never negative ones",
       {0, 0, 0, 0},
       {2, true, true, true, true, false},
       {{6, 12, 0, 0}, {18, 12, 0, 0}},
       Rect{12, 12, 0, 0},
       Rect{12, 18, 0, 0},
       Rect{6, 18, 0, 0},
       Rect{6, 6, 0, 0}},
  };
  for (const Case& c : cases) {
    const OneWindowArrangement a = arrangeOneWindow(c.area, c.counts, PaneSizes{});
    ASSERT_EQ(a.players.size(), c.players.size()) << c.name;
    for (std::size_t i = 0; i < c.players.size(); ++i)
      expectNear(a.players[i], c.players[i], c.name + ": player " + std::to_string(i + 1));
    expectNear(a.mixer, c.mixer, c.name + ": mixer");
    expectNear(a.playlist, c.playlist, c.name + ": playlist");
    expectNear(a.library, c.library, c.name + ": library");
    expectNear(a.beats, c.beats, c.name + ": beats");

    // Whatever the window, the panes stay inside it and none covers another.
    const std::vector<Rect> panes = allPanes(a);
    for (std::size_t i = 0; i < panes.size(); ++i) {
      if (panes[i].empty()) continue;
      EXPECT_GE(panes[i].x, c.area.x) << c.name;
      EXPECT_GE(panes[i].y, c.area.y) << c.name;
      EXPECT_LE(panes[i].x + panes[i].w, c.area.x + c.area.w + 0.01) << c.name;
      EXPECT_LE(panes[i].y + panes[i].h, c.area.y + c.area.h + 0.01) << c.name;
      for (std::size_t j = i + 1; j < panes.size(); ++j)
        EXPECT_FALSE(rectsOverlap(panes[i], panes[j])) << c.name << ": panes " << i << ", " << j;
    }
  }
}

TEST(OneWindowArrangement, AFullHdScreenKeepsTheLibraryInTheBandUnderTheRow) {
  // Maximised on 1920 x 1080 (or with a panel of 30) the band under the row is 522 (507) high:
  // six rows.
  const PaneCounts usual{2, true, false, true, true, true};
  for (const Rect area : {Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1050}}) {
    const OneWindowArrangement a = arrangeOneWindow(area, usual, PaneSizes{});
    ASSERT_TRUE(a.library.has_value());
    EXPECT_EQ(a.library->x, 6) << area.h;
    EXPECT_EQ(a.library->w, 1908) << area.h;
    EXPECT_NEAR(a.players[0].h, area.h / 2, 0.01) << area.h;  // the row takes half the height
  }
}

TEST(OneWindowArrangement, PanesNeverGrowBeyondTheirPreferredSize) {
  // A wide, tall window without a bottom band: the players keep 380 x 544, centred.
  const OneWindowArrangement a =
      arrangeOneWindow({0, 0, 3000, 2000}, {2, true, false, false, false, false}, PaneSizes{});
  ASSERT_EQ(a.players.size(), 2u);
  expectNear(a.players[0], Rect{(3000 - 1212) / 2.0f, 6, 380, 544}, "player 1");
  expectNear(a.mixer, Rect{(3000 - 1212) / 2.0f + 386, 6, 440, 544}, "mixer");
}

}  // namespace
}  // namespace zel::player_ui::sdl
