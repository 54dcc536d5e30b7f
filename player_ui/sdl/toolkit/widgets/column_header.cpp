/*
 * Lays out, draws and hit-tests a row of titles from one set of column rectangles, so a click
 * lands on the column that is seen. A press remembers its column, and a release on the same one
 * latches it until takeClicked fetches it. Sorting state changes only through setSort or the
 * public fields; a click does not touch it.
 */
#include "player_ui/sdl/toolkit/widgets/column_header.h"

#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float kInset = 10;      // the title's distance from its column's left edge
constexpr float kArrowRoom = 18;  // taken from the sorted title's room for its arrow
constexpr float kArrowGap = 5;    // between the title and the arrow
constexpr float kArrowWidth = 8;
constexpr float kArrowHalfHeight = 4;

// `ax` is the arrow's left edge and `cy` its vertical middle. Since y grows downward, descending
// puts the flat side at the smaller y and the tip below it.
void drawSortArrow(Canvas& canvas, float ax, float cy, bool descending) {
  if (descending) {
    canvas.fillTriangle({ax, cy - kArrowHalfHeight}, {ax + kArrowWidth, cy - kArrowHalfHeight},
                        {ax + kArrowWidth / 2, cy + kArrowHalfHeight}, fixedColors.activeAccent);
    return;
  }
  canvas.fillTriangle({ax, cy + kArrowHalfHeight}, {ax + kArrowWidth, cy + kArrowHalfHeight},
                      {ax + kArrowWidth / 2, cy - kArrowHalfHeight}, fixedColors.activeAccent);
}

}  // namespace

ColumnHeader::ColumnHeader() {
  // Index i means the display position in `titles`, in the rectangles and in
  // kTrackColumnDisplayOrder alike; the three must stay in step.
  for (std::size_t i = 0; i < kTrackColumnCount; ++i)
    titles[i] = std::string(defaultColumnTitle(kTrackColumnDisplayOrder[i]));
}

void ColumnHeader::setSort(TrackColumn column, bool isDescending) {
  sortColumn = column;
  descending = isDescending;
}

std::optional<TrackColumn> ColumnHeader::hitTest(Point p) const {
  const std::array<Rect, kTrackColumnCount> columns = trackColumnRects(rect);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].contains(p.x, p.y)) return kTrackColumnDisplayOrder[i];
  return std::nullopt;
}

void ColumnHeader::press(Point p) { pressedColumn = hitTest(p); }

void ColumnHeader::release(Point p) {
  // The first test matters: a press and a release both off the columns compare equal as empty
  // optionals, and would overwrite a click not yet taken with nothing.
  if (pressedColumn && hitTest(p) == pressedColumn) clicked = pressedColumn;
  pressedColumn.reset();
}

std::optional<TrackColumn> ColumnHeader::takeClicked() { return std::exchange(clicked, {}); }

void ColumnHeader::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  canvas.fillRoundedRect(rect, 0, shadeColor(colours.headerBase, 22),
                         shadeColor(colours.headerBase, -12));
  const std::array<Rect, kTrackColumnCount> columns = trackColumnRects(rect);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Rect& c = columns[i];
    const bool sorted = kTrackColumnDisplayOrder[i] == sortColumn;
    // A column 100 wide gives its title 80, or 62 when sorted. The gap and arrow use 13 of the 18
    // held back.
    const float room = c.w - 2 * kInset - (sorted ? kArrowRoom : 0);
    canvas.drawTextFitted({c.x + kInset, c.y + (c.h - canvas.lineHeight()) / 2}, titles[i],
                          sorted ? fixedColors.activeAccent : colours.labelText, room);
    if (!sorted) continue;
    // Measured from the whole title, cut or not: the room kept for the arrow leaves an uncut
    // title's arrow inside its column.
    const float ax = c.x + kInset + canvas.textWidth(titles[i]) + kArrowGap;
    drawSortArrow(canvas, ax, c.y + c.h / 2, descending);
  }
}

}  // namespace zel::player_ui::sdl
