// The geometry of arranging panes by hand: what counts as overlapping, keeping a pane inside the
// window, the first free place for a pane, and where a moved or resized pane snaps to.

#include "player_ui/sdl/windows/pane_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

// The window for the clamping and snapping tests; its far edges, 1000 and 600, are snap targets
// too.
constexpr Rect kArea{0, 0, 1000, 600};

TEST(PaneGeometry, PanesThatOnlyTouchDoNotOverlap) {
  struct Case {
    std::string name;
    Rect a;
    Rect b;
    bool overlap;
  };
  const std::vector<Case> cases = {
      {"side by side", {0, 0, 100, 100}, {100, 0, 100, 100}, false},
      {"one above the other", {0, 0, 100, 100}, {0, 100, 100, 100}, false},
      {"corner to corner", {0, 0, 100, 100}, {100, 100, 50, 50}, false},
      {"half a unit into the neighbour", {0, 0, 100.5f, 100}, {100, 0, 100, 100}, true},
      {"one inside the other", {0, 0, 100, 100}, {20, 20, 10, 10}, true},
      {"the same place", {5, 5, 10, 10}, {5, 5, 10, 10}, true},
      {"far apart", {0, 0, 10, 10}, {500, 500, 10, 10}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rectsOverlap(c.a, c.b), c.overlap) << c.name;
    // Overlap has to be symmetric, so each pair is asked in both orders.
    EXPECT_EQ(rectsOverlap(c.b, c.a), c.overlap) << c.name << " (the other way round)";
  }
}

TEST(PaneGeometry, ClampingKeepsAsMuchAsFitsInside) {
  struct Case {
    std::string name;
    Rect r;
    Rect expected;
  };
  // The size is cut to the area first and the position moved after that: x = 900 with a width of
  // 200 would end at 1100, so it becomes 800, and a pane cut to the full 1000 can only start at 0.
  const std::vector<Case> cases = {
      {"inside: unchanged", {100, 100, 200, 200}, {100, 100, 200, 200}},
      {"past the right and bottom edges: moved back", {900, 500, 200, 200}, {800, 400, 200, 200}},
      {"left of and above the area: moved in", {-50, -20, 200, 200}, {0, 0, 200, 200}},
      {"larger than the area: as large as the area", {300, 300, 1200, 900}, {0, 0, 1000, 600}},
  };
  for (const Case& c : cases) EXPECT_EQ(clampRectInto(c.r, kArea), c.expected) << c.name;
  // The limits are the area's own edges, not zero: a pane at the origin moves to 100, 200.
  EXPECT_EQ(clampRectInto({0, 0, 50, 50}, {100, 200, 300, 300}), (Rect{100, 200, 50, 50}));
}

TEST(PaneGeometry, TheFirstFreePlaceOfTheGridTriesSmallerSizes) {
  struct Case {
    std::string name;
    Rect area;
    std::vector<Rect> placed;
    std::optional<Rect> expected;
  };
  // Grid lines count from the area's corner, and a smaller size is tried only after the larger one
  // failed everywhere. Beside a pane 700 wide, 300 units are free: 380 and 332.5 (seven eighths)
  // do not fit, 285 does. Beside 810 the 190 left are exactly half of 380; beside 820 only 180
  // remain, so there is no result.
  const std::vector<Case> cases = {
      {"nothing placed: the top-left corner", {0, 0, 1000, 700}, {}, Rect{0, 0, 380, 544}},
      {"right beside a pane that ends on the grid", {0, 0, 1000, 700}, {{0, 0, 400, 700}},
       Rect{400, 0, 380, 544}},
      {"the next grid line after a pane that ends between two", {0, 0, 1000, 700},
       {{0, 0, 403, 700}}, Rect{405, 0, 380, 544}},
      {"rows before columns: under a pane when the row has no room", {0, 0, 1000, 700},
       {{0, 0, 700, 100}}, Rect{0, 100, 380, 544}},
      {"three quarters when the full size has no room", {0, 0, 1000, 600}, {{0, 0, 700, 600}},
       Rect{700, 0, 285, 408}},
      {"half the size as a last try", {0, 0, 1000, 600}, {{0, 0, 810, 600}},
       Rect{810, 0, 190, 272}},
      {"no place at any size", {0, 0, 1000, 600}, {{0, 0, 820, 600}}, std::nullopt},
      {"in an area that does not start at 0", {50, 30, 1000, 700}, {{50, 30, 400, 700}},
       Rect{450, 30, 380, 544}},
      {"no taller than the area", {0, 0, 1000, 300}, {}, Rect{0, 0, 380, 300}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findFreeSlot(380, 544, c.area, c.placed, 5), c.expected) << c.name;
}

// Every grid place tried one by one: what the search must find, however it skips ahead.
std::optional<Rect> everyPlaceInTurn(float pw, float ph, const Rect& area,
                                     const std::vector<Rect>& placed, float grid) {
  // The order of the loops defines "first": the largest size, then the topmost row, then the
  // leftmost column.
  for (const float scale : {1.0f, 0.875f, 0.75f, 0.625f, 0.5f}) {
    // Limiting the size to the area keeps the loop bounds below from going negative, so at least
    // one place is tried at each size.
    const float w = std::min(area.w, scale * pw);
    const float h = std::min(area.h, scale * ph);
    // The last index at which the pane still fits: with 700 - 544 = 156 units to spare on a grid
    // of 5 it is 31, a start at 155.
    for (long j = 0; j <= static_cast<long>(std::floor((area.h - h) / grid)); ++j) {
      for (long k = 0; k <= static_cast<long>(std::floor((area.w - w) / grid)); ++k) {
        // Each place is computed from its index instead of by adding up steps, so rounding errors
        // do not build up; the test compares the results exactly.
        const Rect c{area.x + static_cast<float>(k) * grid, area.y + static_cast<float>(j) * grid,
                     w, h};
        if (std::ranges::none_of(placed, [&](const Rect& p) { return rectsOverlap(c, p); }))
          return c;
      }
    }
  }
  return std::nullopt;
}

TEST(PaneGeometry, TheFreePlaceIsTheFirstOfTheGridAmongPanesOnAnyUnits) {
  // Panes on fractional units in an area that starts off the grid, as scaled arrangements are.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0, 1);
  const Rect area{3.3f, 1.7f, 1280, 720};
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Rect> placed;
    // From 1 to 12 panes in turn, to cover both sparse and crowded areas. They may overlap one
    // another and reach past the area's right and bottom edges.
    const int count = 1 + trial % 12;
    for (int i = 0; i < count; ++i)
      placed.push_back({area.x + unit(random) * 1100, area.y + unit(random) * 600,
                        40 + unit(random) * 600, 40 + unit(random) * 400});
    const float pw = 100 + unit(random) * 600;
    const float ph = 100 + unit(random) * 500;
    EXPECT_EQ(findFreeSlot(pw, ph, area, placed, 5), everyPlaceInTurn(pw, ph, area, placed, 5))
        << "trial " << trial;
  }
}

// Shared by the moving and the resizing test: the rectangle asked for, and what it becomes in the
// window beside the other panes.
struct SnapCase {
  std::string name;
  Rect r;
  Rect expected;
};

TEST(PaneGeometry, AMovedPaneSnapsToEdgesWithin12UnitsElseToTheGrid) {
  const std::vector<Rect> others = {{500, 0, 200, 300}};
  // Each axis is settled on its own and the size is kept: a right edge at 490 is 10 from 500, so x
  // becomes 300, while y = 47 has no edge near and goes to the grid at 45. At x = 287 the right
  // edge is 13 away, so x is rounded to 285.
  const std::vector<SnapCase> cases = {
      {"its right edge 10 from the other's left edge: touching it", {290, 47, 200, 200},
       {300, 45, 200, 200}},
      {"12 units away still snaps", {288, 47, 200, 200}, {300, 45, 200, 200}},
      {"13 units away moves on the 5-unit grid", {287, 47, 200, 200}, {285, 45, 200, 200}},
      {"its left edge on the other's right edge", {709, 290, 200, 200}, {700, 300, 200, 200}},
      {"its top on the other's top", {710, 8, 200, 200}, {700, 0, 200, 200}},
      {"to the window's right and bottom edges", {795, 393, 200, 200}, {800, 400, 200, 200}},
      {"dragged out of the window: back inside at its edge", {-80, -30, 200, 200},
       {0, 0, 200, 200}},
      {"larger than the window: as large as the window", {30, 30, 1200, 700},
       {0, 0, 1000, 600}},
  };
  for (const SnapCase& c : cases)
    EXPECT_EQ(snapMovedRect(c.r, kArea, 5, others), c.expected) << c.name;
}

TEST(PaneGeometry, TheNearestEdgeWinsAndATieKeepsTheFirst) {
  // The first pane's right edge at 310, the second's left edge at 305.
  const std::vector<Rect> others = {{110, 400, 200, 100}, {305, 400, 100, 100}};
  // From 306 the edge at 310 is 4 away and the one at 305 only 1, so the later pane in the list
  // wins.
  EXPECT_EQ(snapMovedRect({306, 100, 100, 100}, kArea, 5, others).x, 305) << "strictly closer";
  // Both edges are 2.5 away; a later edge replaces an earlier one only when it is strictly nearer.
  EXPECT_EQ(snapMovedRect({307.5f, 100, 100, 100}, kArea, 5, others).x, 310) << "a tie";
}

TEST(PaneGeometry, AResizedPaneSnapsItsCornerAndKeepsTheSmallestSize) {
  const std::vector<Rect> others = {{500, 0, 200, 300}};
  // The top-left corner stays put and only the right and bottom edges move: 100 + 393 = 493 snaps
  // to 500, a width of 400. The window's limit outranks the smallest size, so a pane starting at
  // 900, 520 gets 100 x 80 although the minimum is 120 x 100.
  const std::vector<SnapCase> cases = {
      {"right edge 7 from the other's left, bottom 7 below its bottom", {100, 100, 393, 207},
       {100, 100, 400, 200}},
      {"13 units away: the grid", {100, 100, 387, 187}, {100, 100, 385, 185}},
      {"to the window's right and bottom edges", {600, 400, 395, 191}, {600, 400, 400, 200}},
      {"shrunk below 120 x 100: stops there", {100, 350, 30, 20}, {100, 350, 120, 100}},
      {"grown past the window: up to its edges", {100, 100, 2000, 2000}, {100, 100, 900, 500}},
      {"near the window's corner: only the room there", {900, 520, 200, 200},
       {900, 520, 100, 80}},
  };
  for (const SnapCase& c : cases)
    EXPECT_EQ(snapResizedRect(c.r, kArea, 5, others), c.expected) << c.name;
}

}  // namespace
}  // namespace zel::player_ui::sdl
