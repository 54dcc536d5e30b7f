/*
 * Checks the search for the largest free rectangle, which divides an area into square cells from
 * its top left corner and counts a cell as taken once any rectangle reaches into it. A table of
 * areas and placed rectangles runs through one loop with cells of 10, and each result is compared
 * exactly. Where no whole free cell is left, the answer is no rectangle at all, not an empty one.
 */
#include "player_ui/sdl/windows/largest_free_rect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

TEST(LargestFreeRect, WholeCellsThatNoRectangleTouches) {
  struct Case {
    std::string name;
    Rect area;
    std::vector<Rect> rects;
    std::optional<Rect> expected;
  };
  // In the partly touched case 21 x 11 reaches into three columns and both rows, so only the
  // column from 30 is free. In the L case 70 x 60 = 4200 beats the full-height strip on the right,
  // 40 x 100 = 4000.
  const std::vector<Case> cases = {
      {"nothing placed: the whole cells of the area", {0, 0, 105, 47}, {}, Rect{0, 0, 100, 40}},
      {"an area narrower than a cell", {0, 0, 9, 100}, {}, std::nullopt},
      {"an area without height", {0, 0, 100, 0}, {}, std::nullopt},
      {"everything taken", {0, 0, 100, 100}, {{0, 0, 100, 100}}, std::nullopt},
      {"beside a pane, in an area that does not start at 0", {5, 5, 100, 100},
       {{5, 5, 50, 100}}, Rect{55, 5, 50, 100}},
      {"a rectangle on the cell edges takes only its own cells", {0, 0, 40, 20},
       {{0, 0, 20, 20}}, Rect{20, 0, 20, 20}},
      {"a cell touched even partly is taken", {0, 0, 40, 20}, {{0, 0, 21, 11}},
       Rect{30, 0, 10, 20}},
      {"an L of two panes leaves the bottom right", {0, 0, 100, 100},
       {{0, 0, 60, 40}, {0, 40, 30, 60}}, Rect{30, 40, 70, 60}},
      // The corner cell is taken; of the two 90-cell rectangles the one found first wins.
      {"a rectangle partly outside is clamped to the area", {0, 0, 100, 100},
       {{-50, -50, 60, 60}}, Rect{10, 0, 90, 100}},
      {"a rectangle wholly outside takes nothing", {0, 0, 50, 50}, {{200, 200, 10, 10}},
       Rect{0, 0, 50, 50}},
      {"a gap between panes", {0, 0, 100, 60}, {{0, 0, 40, 60}, {70, 0, 30, 60}},
       Rect{40, 0, 30, 60}},
  };
  for (const Case& c : cases) {
    const std::optional<Rect> found = largestFreeRect(c.area, c.rects, 10);
    EXPECT_EQ(found, c.expected) << c.name;
  }
}

TEST(LargestFreeRect, NoCellSizeGivesNothing) {
  // With a size of 0 the area cannot be divided into cells, so even an area with nothing placed in
  // it gives no rectangle.
  EXPECT_EQ(largestFreeRect({0, 0, 100, 100}, {}, 0), std::nullopt);
}

}  // namespace
}  // namespace zel::player_ui::sdl
