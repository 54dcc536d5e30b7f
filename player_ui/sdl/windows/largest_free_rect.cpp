/*
 * Finds the largest free rectangle on a grid of cells laid over the area. Each given rectangle
 * first marks the cells it touches; then every row updates the count of free cells above each
 * column, and a stack scan finds the best rectangle ending at that row. The winner is converted
 * back from cells to the area's units.
 */
#include "player_ui/sdl/windows/largest_free_rect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zel::player_ui::sdl {
namespace {

// Cells [first, last) of one axis that a rectangle covers, clamped to the grid.
struct CellSpan {
  int first = 0;
  int last = 0;
};

CellSpan cellSpan(float start, float length, float origin, float cell, int count) {
  // Clamping happens while the value is still a float, because converting one outside int's range
  // is undefined.
  const auto clampCell = [count](float value) {
    return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(count)));
  };
  // Rounding outward takes in partly covered cells: with cells of 10, a start of 15 and a length
  // of 10 cover cells 1 and 2.
  return CellSpan{clampCell(std::floor((start - origin) / cell)),
                  clampCell(std::ceil((start - origin + length) / cell))};
}

}  // namespace

std::optional<Rect> largestFreeRect(const Rect& area, const std::vector<Rect>& rects, float cell) {
  // Negated so that a NaN cell size is rejected along with zero and negative ones.
  if (!(cell > 0)) return std::nullopt;
  const float colCount = std::floor(area.w / cell);
  const float rowCount = std::floor(area.h / cell);
  // Written to be false for NaN as well.
  if (!(colCount >= 1) || !(rowCount >= 1)) return std::nullopt;
  const int cols = static_cast<int>(colCount);
  const int rows = static_cast<int>(rowCount);

  const auto at = [cols](int row, int col) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(col);
  };
  std::vector<char> taken(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
  for (const Rect& r : rects) {
    const CellSpan across = cellSpan(r.x, r.w, area.x, cell, cols);
    const CellSpan down = cellSpan(r.y, r.h, area.y, cell, rows);
    for (int row = down.first; row < down.last; ++row)
      for (int col = across.first; col < across.last; ++col) taken[at(row, col)] = 1;
  }

  // Each row is the base of a histogram of free cells above it; the largest rectangle under
  // each histogram is found with a stack of rising columns.
  std::vector<int> heights(static_cast<std::size_t>(cols), 0);
  std::vector<int> stack;
  int bestArea = 0;
  Rect best;
  for (int i = 0; i < rows; ++i) {
    for (int c = 0; c < cols; ++c) {
      int& h = heights[static_cast<std::size_t>(c)];
      h = taken[at(i, c)] ? 0 : h + 1;
    }
    stack.clear();
    // The extra step at j == cols has height 0, which pops every column still on the stack, so
    // rectangles reaching the right edge are measured too.
    for (int j = 0; j <= cols; ++j) {
      const int current = j == cols ? 0 : heights[static_cast<std::size_t>(j)];
      while (!stack.empty() && heights[static_cast<std::size_t>(stack.back())] >= current) {
        const int height = heights[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // The column left on top is the nearest lower one, so the rectangle starts just after it.
        // For heights 2, 2 the first pop gives 2 cells and the second, reaching back to column 0,
        // gives 4.
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const int cells = (j - left) * height;
        if (cells > bestArea) {
          bestArea = cells;
          // Row i is the bottom row: with i 4 and height 3 the top row is 2.
          best = Rect{area.x + static_cast<float>(left) * cell,
                      area.y + static_cast<float>(i - height + 1) * cell,
                      static_cast<float>(j - left) * cell, static_cast<float>(height) * cell};
        }
      }
      stack.push_back(j);
    }
  }
  if (bestArea <= 0) return std::nullopt;
  return best;
}

}  // namespace zel::player_ui::sdl
