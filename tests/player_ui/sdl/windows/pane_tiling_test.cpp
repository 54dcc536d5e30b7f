// The one window's panes given their rectangles through a real view host: tiled automatically,
// or from a stored manual arrangement scaled to the window, with the first free place for a pane
// whose place is taken, and a moved pane stored back in area units.

#include "player_ui/sdl/windows/pane_tiling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/windows/area_mapping.h"
#include "player_ui/sdl/windows/one_window_arrangement.h"
#include "tests/player_ui/sdl/windows/probe_view.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Rect kFullHd{0, 0, 1600, 900};
// High enough for the library's band under the row of players.
constexpr Rect kTallWindow{0, 0, 1600, 1000};

class PaneTilingTest : public ::testing::Test {
 protected:
  PaneTilingTest() {
    // As the application adds them: without a requested rectangle; tiling gives them one.
    for (ProbeView* view : {&player1, &player2, &library, &mixer})
      host.addView(view, std::nullopt, false);
    panes.players = {&player1, &player2};
    panes.library = &library;
    panes.mixer = &mixer;
    panes.playlist = &playlist;  // a hidden tool: named, but not in the host
    panes.beats = &beats;
  }

  std::optional<Rect> requested(const View& view) const {
    for (const HostEntry& entry : host.entries)
      if (entry.view == &view) return entry.requested;
    return std::nullopt;
  }

  // One frame of the application: the panes tiled, then the window laid out.
  void frame(const Rect& content) {
    tileOneWindow(host, content, arrangement, panes);
    host.layout(content);
  }

  ProbeView player1{"player1", nullptr};
  ProbeView player2{"player2", nullptr};
  ProbeView player3{"player3", nullptr};
  ProbeView library{"library", nullptr};
  ProbeView mixer{"mixer", nullptr};
  ProbeView playlist{"playlist", nullptr};
  ProbeView beats{"beats", nullptr};
  ViewHost host;
  OneWindowPanes panes;
  std::optional<OneWindowPaneRects> arrangement;
};

TEST_F(PaneTilingTest, WithoutAnArrangementThePanesAreTiledAutomatically) {
  frame(kTallWindow);
  EXPECT_EQ(host.arrangeArea, kTallWindow);
  // Only the panes in the host count: the hidden playlist leaves the library the whole band.
  const OneWindowArrangement tiles =
      arrangeOneWindow(kTallWindow, {2, true, false, true, false, false}, PaneSizes{});
  EXPECT_EQ(requested(player1), tiles.players[0]);
  EXPECT_EQ(requested(player2), tiles.players[1]);
  EXPECT_EQ(requested(mixer), tiles.mixer);
  EXPECT_EQ(requested(library), tiles.library);
  ASSERT_TRUE(tiles.library.has_value());
  EXPECT_FLOAT_EQ(tiles.library->w, 1588);
  EXPECT_FALSE(arrangement.has_value()) << "tiling stores nothing";

  host.addView(&playlist, std::nullopt, false);
  frame(kTallWindow);
  ASSERT_TRUE(requested(playlist).has_value());
  EXPECT_FLOAT_EQ(requested(playlist)->w, 560);
  EXPECT_FLOAT_EQ(requested(library)->w, 1022);
}

TEST_F(PaneTilingTest, AnArrangementMadeAt1600x900ScalesToTheWindow) {
  arrangement = OneWindowPaneRects{{0, 0, 1600, 900},
                                   {AreaRect{0, 0, 400, 600}, AreaRect{1200, 0, 400, 600}},
                                   AreaRect{400, 100, 800, 500},
                                   std::nullopt,
                                   std::nullopt,
                                   AreaRect{0, 600, 1600, 300}};
  const OneWindowPaneRects stored = *arrangement;
  frame({0, 0, 800, 450});
  EXPECT_EQ(requested(player1), (Rect{0, 0, 200, 300}));
  EXPECT_EQ(requested(player2), (Rect{600, 0, 200, 300}));
  EXPECT_EQ(requested(mixer), (Rect{200, 50, 400, 250}));
  EXPECT_EQ(requested(library), (Rect{0, 300, 800, 150}));
  EXPECT_EQ(player2.laidOut, (Rect{600, 0, 200, 300}));
  EXPECT_EQ(arrangement, stored) << "places that fit are kept as stored";

  // The same arrangement in a window whose content starts lower down.
  frame({0, 40, 1600, 900});
  EXPECT_EQ(requested(player2), (Rect{1200, 40, 400, 600}));
}

TEST_F(PaneTilingTest, APaneWhosePlaceIsTakenGoesToTheFirstFreePlace) {
  // Stored at half the window's size: one area unit is two window units.
  arrangement =
      OneWindowPaneRects{{0, 0, 500, 300}, {AreaRect{0, 0, 250, 300}, AreaRect{200, 0, 250, 300}},
                         std::nullopt,     std::nullopt,
                         std::nullopt,     AreaRect{}};
  panes.library = nullptr;
  panes.mixer = nullptr;
  frame({0, 0, 1000, 600});
  EXPECT_EQ(requested(player1), (Rect{0, 0, 500, 600}));
  // The second player's stored place overlaps the first: it goes right of it on the 5-unit
  // grid at its preferred size, which is stored back in area units.
  EXPECT_EQ(requested(player2), (Rect{500, 0, 380, 544}));
  ASSERT_EQ(arrangement->players.size(), 2u);
  EXPECT_EQ(arrangement->players[1], (AreaRect{250, 0, 190, 272}));

  // No room at any size: the top-left corner at the preferred size, over the other pane.
  arrangement->players = {AreaRect{0, 0, 500, 300}, std::nullopt};
  frame({0, 0, 1000, 600});
  EXPECT_EQ(requested(player2), (Rect{0, 0, 380, 544}));
  EXPECT_EQ(arrangement->players[1], (AreaRect{0, 0, 190, 272}));
}

TEST_F(PaneTilingTest, ANewDeckGetsAFreePlaceAndAGoneOneItsPlaceDropped) {
  arrangement = OneWindowPaneRects{{0, 0, 1600, 900},
                                   {AreaRect{0, 0, 380, 544}, AreaRect{380, 0, 380, 544}},
                                   AreaRect{760, 0, 440, 310},
                                   std::nullopt,
                                   std::nullopt,
                                   AreaRect{0, 544, 1600, 356}};
  host.addView(&player3, std::nullopt, false);
  panes.players.push_back(&player3);
  frame(kFullHd);
  ASSERT_EQ(arrangement->players.size(), 3u);
  // Right of the mixer, where the first 380 x 544 place of the grid is free.
  EXPECT_EQ(requested(player3), (Rect{1200, 0, 380, 544}));
  EXPECT_EQ(arrangement->players[2], (AreaRect{1200, 0, 380, 544}));

  panes.players.pop_back();
  host.removeView(&player3);
  frame(kFullHd);
  EXPECT_EQ(arrangement->players.size(), 2u);
}

TEST_F(PaneTilingTest, ALibraryWhosePlaceIsTakenIsMovedAndStoredBack) {
  arrangement =
      OneWindowPaneRects{{0, 0, 1600, 900}, {AreaRect{0, 0, 800, 900}, AreaRect{800, 0, 800, 450}},
                         std::nullopt,      std::nullopt,
                         std::nullopt,      AreaRect{400, 450, 1200, 450}};
  panes.mixer = nullptr;
  frame(kFullHd);
  // Overlapping the first player, the library goes to the free quarter at the largest size
  // that fits there: 62.5 % of 720 x 640.
  EXPECT_EQ(requested(library), (Rect{800, 450, 450, 400}));
  EXPECT_EQ(arrangement->library, (AreaRect{800, 450, 450, 400}));
}

TEST_F(PaneTilingTest, AnArrangementWithoutAnAreaTakesTheWindowsSize) {
  arrangement =
      OneWindowPaneRects{{0, 0, 0, 0}, {AreaRect{10, 10, 380, 544}}, std::nullopt, std::nullopt,
                         std::nullopt, AreaRect{0, 600, 800, 200}};
  panes.mixer = nullptr;
  frame({0, 0, 1000, 800});
  EXPECT_EQ(arrangement->area, (AreaRect{0, 0, 1000, 800}));
  EXPECT_EQ(requested(player1), (Rect{10, 10, 380, 544}));
}

TEST_F(PaneTilingTest, MovingAPaneStoresTheWholeWindowAsShown) {
  frame(kFullHd);
  const Rect moved{1000, 20, 380, 500};
  storeArrangementRect(arrangement, kFullHd, panes, host, player2, moved);
  ASSERT_TRUE(arrangement.has_value());
  EXPECT_EQ(arrangement->area, (AreaRect{0, 0, 1600, 900}));
  ASSERT_EQ(arrangement->players.size(), 2u);
  const AreaMapping same = AreaMapping::of(kFullHd, arrangement->area);
  EXPECT_EQ(arrangement->players[0], same.toArea(*host.viewRect(&player1)));
  EXPECT_EQ(arrangement->players[1], (AreaRect{1000, 20, 380, 500}));
  EXPECT_EQ(arrangement->mixer, same.toArea(*host.viewRect(&mixer)));
  EXPECT_EQ(arrangement->library, same.toArea(*host.viewRect(&library)));
  EXPECT_EQ(arrangement->playlist, std::nullopt) << "a hidden pane has no place";
  EXPECT_EQ(arrangement->beats, std::nullopt);

  // From now on the arrangement is scaled: at half the size, a move is stored in area units.
  storeArrangementRect(arrangement, {0, 0, 800, 450}, panes, host, library, {0, 300, 400, 150});
  EXPECT_EQ(arrangement->library, (AreaRect{0, 600, 800, 300}));
  storeArrangementRect(arrangement, {0, 0, 800, 450}, panes, host, mixer, {200, 0, 220, 155});
  EXPECT_EQ(arrangement->mixer, (AreaRect{400, 0, 440, 310}));
}

TEST_F(PaneTilingTest, PanesThatTouchStillTouchInAreaUnits) {
  // A pane ending at 321 with its left edge and width on halves: rounded on their own they
  // would end at 7 + 315 = 322, one unit into the pane that starts at 321.
  host.setRequestedRect(&player1, Rect{6.5f, 6, 314.5f, 400});
  host.setRequestedRect(&player2, Rect{321, 6, 300, 400});
  host.setRequestedRect(&library, Rect{6, 420, 900, 300});
  host.setRequestedRect(&mixer, Rect{700, 6, 300, 300});
  host.layout({0, 0, 1000, 800});
  storeArrangementRect(arrangement, {0, 0, 1000, 800}, panes, host, player2,
                       Rect{321, 6, 300, 400});
  ASSERT_TRUE(arrangement.has_value());
  EXPECT_EQ(arrangement->players[0], (AreaRect{7, 6, 314, 400}));

  frame({0, 0, 1000, 800});
  EXPECT_EQ(requested(player2), (Rect{321, 6, 300, 400})) << "the neighbour keeps its place";
}

TEST_F(PaneTilingTest, AnEmptyWindowIsNeitherTiledNorStored) {
  frame(kFullHd);
  const std::optional<Rect> before = requested(player1);
  for (const Rect empty : {Rect{0, 0, 0, 0}, Rect{0, 0, 1600, 0}, Rect{0, 0, 0.4f, 900}}) {
    tileOneWindow(host, empty, arrangement, panes);
    EXPECT_EQ(requested(player1), before);
    EXPECT_EQ(host.arrangeArea, kFullHd);
    storeArrangementRect(arrangement, empty, panes, host, player1, {0, 0, 100, 100});
    EXPECT_FALSE(arrangement.has_value());
  }

  // A stored arrangement is left as it is while the window has no room.
  storeArrangementRect(arrangement, kFullHd, panes, host, player1, {0, 0, 380, 544});
  ASSERT_TRUE(arrangement.has_value());
  const OneWindowPaneRects stored = *arrangement;
  tileOneWindow(host, {0, 0, 0, 0}, arrangement, panes);
  storeArrangementRect(arrangement, {0, 0, 0, 0}, panes, host, player2, {0, 0, 100, 100});
  EXPECT_EQ(arrangement, stored);
  EXPECT_EQ(requested(player1), before);
}

TEST(AreaMapping, BothEdgesAreRoundedAndTheSizeTakenBetweenThem) {
  struct Case {
    std::string name;
    Rect content;
    AreaRect area;
    Rect r;
    AreaRect expected;
  };
  const std::vector<Case> cases = {
      {"one unit per unit", {0, 0, 1000, 800}, {0, 0, 1000, 800}, {10, 20, 300, 200},
       {10, 20, 300, 200}},
      {"halves away from zero on both edges", {0, 0, 1000, 800}, {0, 0, 1000, 800},
       {10.5f, 20.5f, 20.5f, 30.5f}, {11, 21, 20, 30}},
      {"left of the content: halves away from zero", {0, 0, 1000, 800}, {0, 0, 1000, 800},
       {-0.5f, 0, 10, 10}, {-1, 0, 11, 10}},
      {"twice the area, content lower down", {0, 40, 1600, 900}, {0, 0, 800, 450},
       {401, 41, 600, 300}, {201, 1, 300, 150}},
  };
  for (const Case& c : cases) {
    const AreaMapping mapping = AreaMapping::of(c.content, c.area);
    EXPECT_EQ(mapping.toArea(c.r), c.expected) << c.name;
  }
  const AreaMapping half = AreaMapping::of({0, 40, 800, 450}, {0, 0, 1600, 900});
  EXPECT_EQ(half.toWindow({100, 200, 400, 300}), (Rect{50, 140, 200, 150}));
}

}  // namespace
}  // namespace zel::player_ui::sdl
