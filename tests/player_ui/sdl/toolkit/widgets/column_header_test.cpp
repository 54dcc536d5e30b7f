// The column geometry shared by the track list and its header, and the header's titles, sort
// marks and clicks, drawn on a recording canvas (8 units a character, 16 a line).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/column_header.h"
#include "player_ui/sdl/toolkit/widgets/track_column.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

constexpr Color kSortBlue = rgba(80, 160, 255);
// A value that names no column. The geometry and title functions are expected to treat it as
// Artist instead of indexing outside their tables.
const TrackColumn kOutOfRange = static_cast<TrackColumn>(9);

TEST(TrackColumnGeometry, DisplayOrderWidthsAndTitles) {
  struct Case {
    TrackColumn column;
    // The place from the left, not the enumerator's value; it also indexes the array from
    // trackColumnRects.
    std::size_t position;
    Rect part;  // of (100, 20, 1000, 30)
    std::string title;
    std::string titleKey;
  };
  const std::vector<Case> cases = {
      {TrackColumn::Artist, 0, {100, 20, 250, 30}, "Artist", "column.artist"},
      {TrackColumn::Title, 1, {350, 20, 260, 30}, "Title", "column.title"},
      {TrackColumn::Genre, 2, {610, 20, 150, 30}, "Genre", "column.genre"},
      {TrackColumn::Year, 3, {760, 20, 100, 30}, "Year", "column.year"},
      {TrackColumn::Bpm, 4, {860, 20, 140, 30}, "BPM", "column.bpm"},
      {TrackColumn::Time, 5, {1000, 20, 100, 30}, "Time", "column.time"},
      {kOutOfRange, 0, {100, 20, 250, 30}, "Artist", "column.artist"},
  };
  const Rect r{100, 20, 1000, 30};
  const auto all = trackColumnRects(r);
  for (const Case& c : cases) {
    const std::string name = std::to_string(static_cast<int>(c.column));
    EXPECT_EQ(trackColumnPosition(c.column), c.position) << name;
    const Rect part = trackColumnRect(r, c.column);
    // Widths are shares of the row, a quarter for Artist and so on, so rounding may shift x and w
    // slightly. y and h are the row's own and must match exactly.
    EXPECT_NEAR(part.x, c.part.x, 1e-3) << name;
    EXPECT_NEAR(part.w, c.part.w, 1e-3) << name;
    EXPECT_EQ(part.y, c.part.y) << name;
    EXPECT_EQ(part.h, c.part.h) << name;
    // The single lookup and the full array must give identical rectangles, not merely close ones;
    // otherwise two users of the geometry could disagree about a point on an edge.
    EXPECT_EQ(all[c.position], part) << name;
    EXPECT_EQ(defaultColumnTitle(c.column), c.title) << name;
    EXPECT_EQ(columnTitleKey(c.column), c.titleKey) << name;
  }
}

// Widths that are not whole numbers: a click on any point of the row, the columns' own edges
// included, lands in exactly one column, and the last column ends at the row's right edge.
TEST(TrackColumnGeometry, ColumnsTileTheRowWithoutGapsOrOverlaps) {
  for (const Rect r :
       {Rect{13.7f, 0, 777.3f, 10}, Rect{0.1f, 5, 333.33f, 10}, Rect{-40, 0, 99, 4}}) {
    const auto columns = trackColumnRects(r);
    EXPECT_FLOAT_EQ(columns.back().x + columns.back().w, r.x + r.w);
    std::vector<float> xs;
    for (const Rect& c : columns) {
      xs.push_back(c.x);
      // The largest float below the column's left edge. It must fall in the column before, so each
      // inner boundary is tested from both sides without a gap even one float wide.
      xs.push_back(std::nextafter(c.x, -1e9f));
      xs.push_back(c.x + c.w / 2);
    }
    for (int i = 0; i < 1000; ++i) xs.push_back(r.x + r.w * static_cast<float>(i) / 1000);
    for (const float x : xs) {
      // Leaves out points that are not in the row, such as the one just left of the first column,
      // which no column should hold.
      if (!r.contains(x, r.y)) continue;
      int holders = 0;
      // Counting the holders catches both faults: 0 means a gap, 2 means neighbours that overlap.
      for (const Rect& c : columns) holders += c.contains(x, r.y) ? 1 : 0;
      EXPECT_EQ(holders, 1) << "x " << x << " in " << r.x << " + " << r.w;
    }
  }
}

TEST(ColumnHeader, StartsWithEnglishTitlesSortedByArtist) {
  ColumnHeader header;
  // Titles are stored in display order, so titles[i] belongs to the column at position i.
  const std::array<std::string, 6> expected{"Artist", "Title", "Genre", "Year", "BPM", "Time"};
  EXPECT_EQ(header.titles, expected);
  EXPECT_EQ(header.sortColumn, TrackColumn::Artist);
  EXPECT_FALSE(header.descending);
  header.setSort(TrackColumn::Bpm, true);
  EXPECT_EQ(header.sortColumn, TrackColumn::Bpm);
  EXPECT_TRUE(header.descending);
}

// A header (100, 20, 1000, 30): Artist from 100, Title 350, Genre 610, Year 760, BPM 860,
// Time 1000 to 1100.
TEST(ColumnHeader, ClickNeedsPressAndReleaseOnTheSameTitle) {
  struct Case {
    std::string name;
    // Empty means that no press precedes the release.
    std::optional<Point> pressAt;
    Point releaseAt;
    std::optional<TrackColumn> clicked;
  };
  const std::vector<Case> cases = {
      {"on the title", Point{400, 30}, {420, 40}, TrackColumn::Title},
      {"the time column at the right", Point{1099, 21}, {1050, 30}, TrackColumn::Time},
      {"the BPM column before the time", Point{860, 30}, {999, 30}, TrackColumn::Bpm},
      {"released on another title", Point{400, 30}, {700, 30}, std::nullopt},
      {"released below the header", Point{400, 30}, {400, 50}, std::nullopt},
      {"pressed on the right edge", Point{1100, 30}, {1099, 30}, std::nullopt},
      {"a release without a press", std::nullopt, {400, 30}, std::nullopt},
  };
  for (const Case& c : cases) {
    ColumnHeader header;
    header.rect = {100, 20, 1000, 30};
    if (c.pressAt) header.press(*c.pressAt);
    header.release(c.releaseAt);
    // Tests whether a column is held at all, not which one. The release must clear it even when it
    // gives no click, or the next release could pair with an old press.
    EXPECT_FALSE(header.pressedColumn) << c.name;
    // Covers the misses too. A press at x = 1100 is already outside, as 100 + 1000 is the first
    // point past the row, so the release at 1099 inside Time has nothing to match.
    EXPECT_EQ(header.takeClicked(), c.clicked) << c.name;
    EXPECT_FALSE(header.takeClicked()) << c.name << ": the latch is cleared";
  }
  ColumnHeader header;
  header.rect = {100, 20, 1000, 30};
  EXPECT_EQ(header.hitTest({100, 20}), TrackColumn::Artist);
  // Just inside the corner: Genre ends at 760 and the header at y = 50, and both of those edges
  // are outside.
  EXPECT_EQ(header.hitTest({759.9f, 49.9f}), TrackColumn::Genre);
  EXPECT_EQ(header.hitTest({99.9f, 30}), std::nullopt);
  EXPECT_EQ(header.hitTest({500, 50}), std::nullopt);
}

// The header's own drawing: the gradient, each title in its column and the arrow after the
// sorted title, pointing down for a descending sort.
TEST(ColumnHeader, DrawsTitlesAndTheSortArrow) {
  struct Case {
    std::string name;
    bool daylight;
    TrackColumn sorted;
    bool descending;
  };
  const std::vector<Case> cases = {
      {"artist ascending, dark", false, TrackColumn::Artist, false},
      {"BPM descending, dark", false, TrackColumn::Bpm, true},
      {"time ascending, daylight", true, TrackColumn::Time, false},
      {"year descending, daylight", true, TrackColumn::Year, true},
  };
  for (const Case& c : cases) {
    // Comes before palette() is read and before the header draws, so the expected colours and the
    // drawn ones come from the same palette.
    setDaylight(c.daylight);
    const Palette& colours = palette();
    ColumnHeader header;
    header.rect = {100, 20, 1000, 30};
    header.setSort(c.sorted, c.descending);
    RecordingCanvas canvas;
    header.draw(canvas);

    const auto faces = canvas.ofKind(CallKind::FillRoundedRect);
    ASSERT_EQ(faces.size(), 1u) << c.name;
    EXPECT_EQ(faces[0].rect, header.rect) << c.name;
    // The header is a flat strip, so its rounded rectangle is drawn with square corners.
    EXPECT_EQ(faces[0].radius, 0) << c.name;
    EXPECT_EQ(faces[0].color, shadeColor(colours.headerBase, 22)) << c.name;
    EXPECT_EQ(faces[0].bottom, shadeColor(colours.headerBase, -12)) << c.name;

    const auto texts = canvas.ofKind(CallKind::TextFitted);
    ASSERT_EQ(texts.size(), 6u) << c.name;
    const std::size_t sortedAt = trackColumnPosition(c.sorted);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const Rect column = trackColumnRect(header.rect, kTrackColumnDisplayOrder[i]);
      EXPECT_EQ(texts[i].text, header.titles[i]) << c.name;
      EXPECT_FLOAT_EQ(texts[i].points[0].x, column.x + 10) << c.name;
      EXPECT_FLOAT_EQ(texts[i].points[0].y, 27) << c.name;  // 20 + (30 - 16) / 2
      // 10 units stay free on each side, and the sorted title gives up 18 more for its arrow.
      // Sorted by Artist, that column's 250 units leave 212 for the text; unsorted they leave 230.
      EXPECT_FLOAT_EQ(texts[i].maxWidth, column.w - 20 - (i == sortedAt ? 18 : 0)) << c.name;
      EXPECT_EQ(texts[i].color, i == sortedAt ? kSortBlue : colours.labelText) << c.name << i;
    }

    const auto arrows = canvas.ofKind(CallKind::FillTriangle);
    ASSERT_EQ(arrows.size(), 1u) << c.name;
    const Rect column = trackColumnRect(header.rect, c.sorted);
    // The arrow stands 5 units after the measured title. For Artist that is 100 + 10 + 6 * 8 + 5 =
    // 163. Counting with size() works because these titles are plain ASCII, one byte a character.
    const float ax = column.x + 10 + 8 * static_cast<float>(header.titles[sortedAt].size()) + 5;
    const float tip = c.descending ? 39 : 31;  // cy = 35, the tip 4 below or above
    const float base = c.descending ? 31 : 39;
    // The base's two corners come first and the tip last, 4 units along the base of 8. Swapping
    // base and tip is all that turns the arrow from up to down.
    EXPECT_EQ(arrows[0].points[0], (Point{ax, base})) << c.name;
    EXPECT_EQ(arrows[0].points[1], (Point{ax + 8, base})) << c.name;
    EXPECT_EQ(arrows[0].points[2], (Point{ax + 4, tip})) << c.name;
    EXPECT_EQ(arrows[0].color, kSortBlue) << c.name;
  }
  // Puts the shared palette switch back to dark for the tests that follow.
  setDaylight(false);
}

// A narrow window cuts the sorted title; its arrow still stands after the whole title.
TEST(ColumnHeader, ArrowFollowsTheFullTitleWhenTheTitleIsCut) {
  ColumnHeader header;
  header.rect = {0, 0, 400, 30};     // the artist column is 100 wide: room 62 for the title
  header.titles[0] = "Interpretin";  // 88 units
  RecordingCanvas canvas;
  header.draw(canvas);
  const DrawCall title = canvas.ofKind(CallKind::TextFitted)[0];
  EXPECT_FLOAT_EQ(title.maxWidth, 62);
  const auto arrows = canvas.ofKind(CallKind::FillTriangle);
  ASSERT_EQ(arrows.size(), 1u);
  // The offset uses the title's full 88 units and not the 62 it is cut to, which puts the arrow at
  // 103.
  EXPECT_FLOAT_EQ(arrows[0].points[0].x, 10 + 88 + 5);
}

}  // namespace
}  // namespace zel::player_ui::sdl
