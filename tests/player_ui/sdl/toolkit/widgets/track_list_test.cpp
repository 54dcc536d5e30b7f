// The track list's input and drawing with a clock the tests move by hand: taps, double taps and
// the track they latch, long presses, keys, the wheel, drags and flings, and what one frame draws
// on a recording canvas (8 units a character, 16 a line).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/track_list.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using namespace std::chrono_literals;
using core::api::LibraryTrack;
using test::CallKind;
using test::DrawCall;
using test::FakeClock;
using test::RecordingCanvas;

// Track ids 100, 101, ... so a row index and a track id are never mistaken for each other.
std::vector<LibraryTrack> tracksFrom(std::int64_t firstId, std::size_t count) {
  std::vector<LibraryTrack> tracks(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t id = firstId + static_cast<std::int64_t>(i);
    tracks[i].id = core::api::TrackId{id};
    tracks[i].artist = "Artist " + std::to_string(id);
    tracks[i].title = "Title " + std::to_string(id);
    tracks[i].duration = 200;
  }
  return tracks;
}

// A list (0, 0, 600, 428): 10.7 rows of 40 show at a time.
class TrackListTest : public ::testing::Test {
 protected:
  TrackListTest() : list(clock.function()) {
    list.rect = {0, 0, 600, 428};
    list.setRows(tracksFrom(100, 50), false);
  }

  // The middle of a row on screen, in the title column.
  Point onRow(std::uint64_t row) const {
    return {200, static_cast<float>(row) * list.rowHeight() + 20 - list.offset};
  }
  void tap(Point p) {
    list.press(p);
    list.release(p);
  }
  // A press, moves at the given times after it, then a release where the last move ended.
  void dragThrough(Point from,
                   const std::vector<std::pair<std::chrono::microseconds, float>>& moves,
                   std::chrono::microseconds releaseAfterLast = 0ms) {
    list.press(from);
    std::chrono::microseconds at = 0ms;
    Point p = from;
    for (const auto& [time, y] : moves) {
      clock.advance(time - at);
      at = time;
      p = {from.x, y};
      list.drag(p);
    }
    clock.advance(releaseAfterLast);
    list.release(p);
  }

  FakeClock clock;
  TrackList list;
};

TEST_F(TrackListTest, RowAtAndCellRect) {
  list.scrollBy(-50);  // offset 50: row 1 is cut at the top, row 11 at the bottom
  ASSERT_FLOAT_EQ(list.offset, 50);
  struct RowCase {
    Point p;
    std::optional<std::uint64_t> row;
  };
  for (const RowCase& c : std::vector<RowCase>{{{10, 0}, 1},
                                               {{10, 29.9f}, 1},
                                               {{10, 30}, 2},
                                               {{599, 427}, 11},
                                               {{600, 100}, std::nullopt},
                                               {{10, 428}, std::nullopt},
                                               {{-1, 100}, std::nullopt}}) {
    EXPECT_EQ(list.rowAt(c.p), c.row) << c.p.x << "," << c.p.y;
  }

  struct CellCase {
    TrackCell cell;
    std::optional<Rect> rect;
  };
  const std::vector<CellCase> cells = {
      {{2, TrackColumn::Artist}, Rect{0, 30, 150, 40}},
      {{2, TrackColumn::Bpm}, trackColumnRect({0, 30, 600, 40}, TrackColumn::Bpm)},
      {{10, TrackColumn::Time}, trackColumnRect({0, 350, 600, 40}, TrackColumn::Time)},
      {{1, TrackColumn::Artist}, std::nullopt},   // cut at the top
      {{11, TrackColumn::Artist}, std::nullopt},  // cut at the bottom
      {{0, TrackColumn::Artist}, std::nullopt},   // scrolled away
      {{50, TrackColumn::Artist}, std::nullopt},  // past the last row
  };
  for (const CellCase& c : cells) EXPECT_EQ(list.cellRect(c.cell), c.rect) << c.cell.row;

  // A row whose edges lie exactly on the list's edges is wholly inside.
  list.scrollBy(10);
  EXPECT_EQ(list.cellRect({1, TrackColumn::Artist}), (Rect{0, 0, 150, 40}));

  // A list whose last row ends above its bottom: nothing below it.
  list.setRows(tracksFrom(100, 3), false);
  EXPECT_EQ(list.rowAt({10, 119}), 2u);
  EXPECT_EQ(list.rowAt({10, 120}), std::nullopt);
}

TEST_F(TrackListTest, TapsSelectAndDoubleTapsLatchTheTrack) {
  struct Tap {
    std::chrono::milliseconds after;  // since the previous tap
    std::uint64_t row;
    std::optional<std::uint64_t> activated;
  };
  struct Case {
    std::string name;
    std::vector<Tap> taps;
  };
  const std::vector<Case> cases = {
      {"a double tap", {{0ms, 3, std::nullopt}, {400ms, 3, 3}}},
      {"too slow", {{0ms, 3, std::nullopt}, {401ms, 3, std::nullopt}}},
      {"a third tap starts a new pair",
       {{0ms, 3, std::nullopt}, {100ms, 3, 3}, {100ms, 3, std::nullopt}, {100ms, 3, 3}}},
      {"two rows", {{0ms, 3, std::nullopt}, {100ms, 4, std::nullopt}, {100ms, 4, 4}}},
      {"a slow first pair then a fast one",
       {{0ms, 5, std::nullopt}, {900ms, 5, std::nullopt}, {300ms, 5, 5}}},
  };
  for (const Case& c : cases) {
    list.setRows(tracksFrom(100, 50), false);
    clock.advance(10s);
    for (const Tap& t : c.taps) {
      clock.advance(t.after);
      tap(onRow(t.row));
      EXPECT_EQ(list.selection, t.row) << c.name;
      EXPECT_EQ(list.takeActivated(), t.activated) << c.name;
    }
  }
  EXPECT_TRUE(list.touched);
}

TEST_F(TrackListTest, ATapBelowTheLastRowSelectsNothingAndBreaksThePair) {
  list.setRows(tracksFrom(100, 3), false);
  tap(onRow(1));
  tap({200, 300});
  EXPECT_EQ(list.selection, 1u);
  tap(onRow(1));
  EXPECT_EQ(list.takeActivated(), std::nullopt);
}

TEST_F(TrackListTest, ADragOfEightUnitsOrLessIsATap) {
  struct Case {
    Point to;
    bool tap;
  };
  for (const Case& c : {Case{{200, 108}, true}, Case{{200, 92}, true}, Case{{500, 100}, true},
                        Case{{200, 109}, false}, Case{{200, 91}, false}}) {
    list.setRows(tracksFrom(100, 50), false);
    list.scrollBy(-200);
    list.press({200, 100});
    list.drag(c.to);
    list.release(c.to);
    EXPECT_EQ(list.selection.has_value(), c.tap) << c.to.x << "," << c.to.y;
    EXPECT_EQ(list.dragging, false);
    EXPECT_FLOAT_EQ(list.offset, c.tap ? 200 : 200 - (c.to.y - 100)) << c.to.y;
  }
}

// The row a tap selects is the one under the pointer when it went down, whatever moves under it
// before the release; and a tap never moves the list.
TEST_F(TrackListTest, ATapSelectsTheTrackUnderItsPress) {
  std::vector<LibraryTrack> insertedAtTop = tracksFrom(100, 50);
  insertedAtTop.insert(insertedAtTop.begin(), tracksFrom(900, 1)[0]);
  const auto stopped = [&] {
    clock.advance(1210ms);
    list.animate();
  };
  struct Case {
    std::string name;
    std::function<void()> before;  // from a fling started at offset 1000
    bool nearLowerEdge;  // pressed 3 units above a row's lower edge, else at y = 200
    float slip;          // how far the pointer moves down before the release: still a tap
    std::function<void()> meanwhile;  // between the press and the release
  };
  const std::vector<Case> cases = {
      {"while the list still moves", [&] { clock.advance(100ms); list.animate(); }, false, 0, {}},
      {"just after it stopped", stopped, false, 0, {}},
      {"slipping into the next row before the release", stopped, true, 6, {}},
      {"the rows changing before the release (a query during a scan)", stopped, false, 0,
       [&] { list.setRows(insertedAtTop, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.setRows(tracksFrom(100, 50), false);
    list.scrollBy(-1000);
    dragThrough({200, 300}, {{10ms, 290}, {60ms, 240}});
    ASSERT_TRUE(list.flinging);
    c.before();
    const float offset = list.offset;
    const float pressY = c.nearLowerEdge ? 40 * std::ceil((offset + 200) / 40) - offset - 3 : 200;
    const std::optional<std::uint64_t> under = list.rowAt({200, pressY});
    ASSERT_TRUE(under);
    const core::api::TrackId pressed = list.rows[*under].id;
    list.press({200, pressY});
    if (c.meanwhile) c.meanwhile();
    list.release({200, pressY + c.slip});
    clock.advance(100ms);
    list.animate();
    EXPECT_FLOAT_EQ(list.offset, offset) << "the list moved under the tap";
    ASSERT_TRUE(list.selection);
    EXPECT_EQ(list.rows[*list.selection].id, pressed);
  }
}

TEST_F(TrackListTest, ATapLetGoOffTheListSelectsNothing) {
  tap(onRow(2));
  list.press(onRow(5));
  list.release({700, onRow(5).y});  // slid sideways out of the list
  EXPECT_EQ(list.selection, 2u);
  // Nor is it the second tap of a pair.
  clock.advance(100ms);
  tap(onRow(5));
  EXPECT_EQ(list.takeActivated(), std::nullopt);
}

// The rows can change between the two taps of a double tap or between the double tap and the
// tick that takes it (a new query, a reloaded playlist): only the tapped track is ever loaded.
TEST_F(TrackListTest, ADoubleTapNeverLoadsAnotherTrack) {
  // Rows 100..149 at first; each case replaces them at some point of the gesture.
  struct Case {
    std::string name;
    bool betweenTaps;  // replace between the taps, else after the double tap
    std::vector<LibraryTrack> rows;
    bool keep;
    std::optional<std::int64_t> loaded;  // the id of the row takeActivated gives
  };
  std::vector<LibraryTrack> resorted = tracksFrom(100, 50);
  std::swap(resorted[3], resorted[7]);
  std::vector<LibraryTrack> withoutTrack = tracksFrom(100, 50);
  withoutTrack[3] = tracksFrom(900, 1)[0];
  const std::vector<Case> cases = {
      {"same rows again", false, tracksFrom(100, 50), true, 103},
      {"the track moved to row 7", false, resorted, true, 103},
      {"the track moved, a new query", false, resorted, false, 103},
      {"the track is gone", false, withoutTrack, true, std::nullopt},
      {"fewer rows", false, tracksFrom(100, 2), true, std::nullopt},
      {"no rows", false, {}, false, std::nullopt},
      {"another track under the second tap", true, withoutTrack, true, std::nullopt},
      {"the same track under the second tap", true, tracksFrom(100, 50), true, 103},
      {"a new query between the taps", true, tracksFrom(100, 50), false, std::nullopt},
      {"the track moved away from under the second tap", true, resorted, true, std::nullopt},
  };
  for (const Case& c : cases) {
    list.setRows(tracksFrom(100, 50), false);
    clock.advance(10s);
    tap(onRow(3));
    if (c.betweenTaps) list.setRows(c.rows, c.keep);
    clock.advance(100ms);
    tap(onRow(3));
    if (!c.betweenTaps) list.setRows(c.rows, c.keep);
    const std::optional<std::uint64_t> row = list.takeActivated();
    ASSERT_EQ(row.has_value(), c.loaded.has_value()) << c.name;
    if (!row) continue;
    ASSERT_LT(*row, list.rows.size()) << c.name;
    EXPECT_EQ(list.rows[*row].id, core::api::TrackId{*c.loaded}) << c.name;
  }
}

// The view may change the rows without setRows (a tag edit replaces a row); the latch is still
// checked against the rows when it is taken.
TEST_F(TrackListTest, TakingTheLatchChecksTheRowsAgain) {
  tap(onRow(3));
  tap(onRow(3));
  list.replaceRow(3, tracksFrom(900, 1)[0]);
  EXPECT_EQ(list.takeActivated(), std::nullopt);

  tap(onRow(5));
  clock.advance(1s);
  tap(onRow(5));
  tap(onRow(5));
  list.rows.resize(2);
  EXPECT_EQ(list.takeActivated(), std::nullopt);
}

TEST_F(TrackListTest, ReplaceRowOnlyForAnExistingRow) {
  LibraryTrack edited = list.rows[4];
  edited.title = "Edited";
  list.replaceRow(4, edited);
  EXPECT_EQ(list.rows[4].title, "Edited");
  list.replaceRow(50, edited);
  list.replaceRow(std::numeric_limits<std::uint64_t>::max(), edited);
  EXPECT_EQ(list.rows.size(), 50u);
  EXPECT_EQ(list.rows[49].id, core::api::TrackId{149});
}

TEST_F(TrackListTest, SetRowsKeepsOrResetsThePlace) {
  list.scrollBy(-1400);
  tap(onRow(40));
  ASSERT_EQ(list.selection, 40u);
  list.setRows(tracksFrom(100, 46), true);
  EXPECT_EQ(list.selection, 40u);
  EXPECT_FLOAT_EQ(list.offset, 1400);
  // The selected track vanished from the end: no selection; the offset fits the shorter list.
  list.setRows(tracksFrom(100, 12), true);
  EXPECT_EQ(list.selection, std::nullopt);
  EXPECT_FLOAT_EQ(list.offset, 12 * 40 - 428);

  tap(onRow(11));
  list.setRows(tracksFrom(100, 50), false);
  EXPECT_FLOAT_EQ(list.offset, 0);
  EXPECT_EQ(list.selection, std::nullopt);
  EXPECT_EQ(list.lastTapRow, std::nullopt);
}

TEST_F(TrackListTest, LongPressOnACell) {
  list.scrollBy(-20);
  const Point p{590, 100};  // row 3, the time column
  list.press(p);
  clock.advance(499ms);
  EXPECT_EQ(list.takeLongPress(), std::nullopt);
  clock.advance(1ms);
  EXPECT_EQ(list.takeLongPress(), (TrackCell{3, TrackColumn::Time}));
  EXPECT_EQ(list.selection, 3u);
  clock.advance(1s);
  EXPECT_EQ(list.takeLongPress(), std::nullopt) << "one long press per press";
  // The release after it is no tap: it neither selects nor starts a double tap.
  list.selection = 7;
  list.release(p);
  EXPECT_EQ(list.selection, 7u);
  tap(p);
  EXPECT_EQ(list.takeActivated(), std::nullopt);

  struct Case {
    std::string name;
    Point at;
    std::optional<TrackCell> cell;
  };
  for (const Case& c :
       std::vector<Case>{{"artist", {0, 0}, TrackCell{0, TrackColumn::Artist}},
                         {"BPM", {460, 60}, TrackCell{2, TrackColumn::Bpm}},
                         {"genre", {360, 427}, TrackCell{11, TrackColumn::Genre}}}) {
    list.press(c.at);
    clock.advance(600ms);
    EXPECT_EQ(list.takeLongPress(), c.cell) << c.name;
    list.release(c.at);
  }
}

TEST_F(TrackListTest, NoLongPressAfterADragOrBelowTheRows) {
  list.press({200, 100});
  list.drag({200, 120});
  clock.advance(1s);
  EXPECT_EQ(list.takeLongPress(), std::nullopt);
  list.release({200, 120});
  clock.advance(1s);
  EXPECT_EQ(list.takeLongPress(), std::nullopt) << "no press";

  list.setRows(tracksFrom(100, 3), false);
  list.press({200, 300});
  clock.advance(1s);
  EXPECT_EQ(list.takeLongPress(), std::nullopt);
  EXPECT_TRUE(list.longPressFired);
  list.release({200, 300});
  EXPECT_EQ(list.selection, std::nullopt);
}

TEST_F(TrackListTest, KeysMoveTheSelection) {
  struct Step {
    EditCommand command;
    std::optional<std::uint64_t> selection;
  };
  struct Case {
    std::string name;
    std::size_t rows;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"down from nothing", 50, {{EditCommand::Down, 0}, {EditCommand::ShiftDown, 1}}},
      {"up from nothing", 50, {{EditCommand::Up, 49}, {EditCommand::CtrlShiftUp, 48}}},
      {"pages of 10 rows",
       50,
       {{EditCommand::Down, 0},
        {EditCommand::PageDown, 10},
        {EditCommand::PageDown, 20},
        {EditCommand::PageUp, 10},
        {EditCommand::PageUp, 0},
        {EditCommand::PageUp, 0}}},
      {"to the ends",
       12,
       {{EditCommand::PageDown, 9},
        {EditCommand::PageDown, 11},
        {EditCommand::CtrlDown, 11},
        {EditCommand::Up, 10}}},
      {"page up from nothing", 50, {{EditCommand::PageUp, 40}}},
      {"no rows", 0, {{EditCommand::Down, std::nullopt}, {EditCommand::Up, std::nullopt}}},
  };
  for (const Case& c : cases) {
    list.setRows(tracksFrom(100, c.rows), false);
    for (const Step& s : c.steps) {
      EXPECT_TRUE(list.handleEditCommand(s.command)) << c.name;
      EXPECT_EQ(list.selection, s.selection) << c.name << " " << static_cast<int>(s.command);
    }
  }
  list.setRows(tracksFrom(100, 50), false);
  for (const EditCommand other : {EditCommand::Enter, EditCommand::Left, EditCommand::ShiftRight,
                                  EditCommand::Tab, EditCommand::Backspace, EditCommand::Escape}) {
    EXPECT_FALSE(list.handleEditCommand(other)) << static_cast<int>(other);
    EXPECT_EQ(list.selection, std::nullopt);
  }
}

TEST_F(TrackListTest, TheSelectionScrollsIntoView) {
  list.moveSelection(1);
  list.moveSelection(10);  // row 10 ends at 440, below the bottom at 428
  EXPECT_EQ(list.selection, 10u);
  EXPECT_FLOAT_EQ(list.offset, 12);
  list.moveSelection(1);
  EXPECT_FLOAT_EQ(list.offset, 52);
  list.moveSelection(-5);  // row 6 is in view
  EXPECT_FLOAT_EQ(list.offset, 52);
  list.moveSelection(-6);  // row 0 is above it
  EXPECT_FLOAT_EQ(list.offset, 0);
  list.moveSelection(-1);
  EXPECT_EQ(list.selection, 0u);
  // Controller steps far beyond the ends.
  list.moveSelection(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(list.selection, 49u);
  EXPECT_FLOAT_EQ(list.offset, list.maxOffset());
  list.moveSelection(std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(list.selection, 0u);
  // A taller row at a larger zoom.
  list.scale = 1.5f;
  list.moveSelection(10);
  EXPECT_FLOAT_EQ(list.offset, 11 * 60 - 428);
}

TEST_F(TrackListTest, WheelSteps) {
  // The view passes the wheel's amount x 40: turning it towards the user moves the rows up.
  list.scrollBy(-1 * 40);
  EXPECT_FLOAT_EQ(list.offset, 40);
  list.scrollBy(-2.5f * 40);
  EXPECT_FLOAT_EQ(list.offset, 140);
  list.scrollBy(3 * 40);
  EXPECT_FLOAT_EQ(list.offset, 20);
  list.scrollBy(1 * 40);
  EXPECT_FLOAT_EQ(list.offset, 0);
  list.scrollBy(-1000 * 40);
  EXPECT_FLOAT_EQ(list.offset, 50 * 40 - 428);
  // The layout made the list taller: scrollBy(0) clamps to the new size.
  list.rect.h = 1900;
  list.scrollBy(0);
  EXPECT_FLOAT_EQ(list.offset, 100);
  list.rect.h = 3000;
  list.scrollBy(0);
  EXPECT_FLOAT_EQ(list.offset, 0);
}

TEST_F(TrackListTest, TheContentFollowsADrag) {
  list.scrollBy(-400);
  list.press({200, 200});
  list.drag({200, 150});
  EXPECT_TRUE(list.dragging);
  EXPECT_FLOAT_EQ(list.offset, 450);
  list.drag({200, 195});  // back within 8 units: still a drag
  EXPECT_FLOAT_EQ(list.offset, 405);
  list.drag({200, 900});
  EXPECT_FLOAT_EQ(list.offset, 0);
  list.drag({200, -5000});
  EXPECT_FLOAT_EQ(list.offset, list.maxOffset());
  list.release({200, -5000});
  EXPECT_FALSE(list.dragging);
  EXPECT_FALSE(list.pointerDown);
  EXPECT_TRUE(list.samples.empty());
  EXPECT_EQ(list.selection, std::nullopt);
}

// Each drag starts at y = 300 with the offset at 1000, passes the 8-unit threshold at 10 ms and
// moves on; the speed comes from the moves of the last 100 ms before the release.
TEST_F(TrackListTest, ADragThatEndsFastFlings) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::chrono::microseconds, float>> moves;
    std::chrono::microseconds held;  // between the last move and the release
    std::optional<double> velocity;
  };
  const std::vector<Case> cases = {
      {"up fast", {{10ms, 290}, {60ms, 240}}, 0ms, 1000},
      {"down fast", {{10ms, 310}, {60ms, 360}}, 0ms, -1000},
      {"held still 101 ms", {{10ms, 290}, {60ms, 240}}, 101ms, std::nullopt},
      {"held still 40 ms", {{10ms, 290}, {60ms, 240}}, 40ms, 1000},
      {"only the last 100 ms count", {{10ms, 290}, {200ms, 280}, {262ms, 270}}, 0ms, 10 / 0.062},
      {"exactly 60 per second", {{10ms, 290}, {72500us, 286.25f}}, 0ms, 60},  // 3.75 in 62.5 ms
      {"below 60 per second", {{10ms, 290}, {72500us, 286.5f}}, 0ms, std::nullopt},
      {"one move", {{10ms, 200}}, 0ms, std::nullopt},
  };
  for (const Case& c : cases) {
    list.setRows(tracksFrom(100, 50), false);
    list.scrollBy(-1000);
    dragThrough({200, 300}, c.moves, c.held);
    EXPECT_EQ(list.flinging, c.velocity.has_value()) << c.name;
    if (c.velocity) {
      EXPECT_NEAR(list.flingVelocity, *c.velocity, 1e-3) << c.name;
    }
    EXPECT_EQ(list.selection, std::nullopt) << c.name;
  }
}

// A fling of 600 units per second from offset 1000: 0.325 x 600 = 195 units in all, slowing as
// exp(-t / 0.325); it stops once the speed 600 x exp(-t / 0.325) falls below 15, after 1.199 s.
TEST_F(TrackListTest, AFlingSlowsDownAndStops) {
  list.scrollBy(-1000);
  list.press({200, 300});
  list.drag({200, 290});
  clock.advance(50ms);
  list.drag({200, 260});
  list.release({200, 260});
  ASSERT_TRUE(list.flinging);
  ASSERT_NEAR(list.flingVelocity, 600, 1e-6);
  const float start = list.offset;
  ASSERT_FLOAT_EQ(start, 1040);
  for (const double t : {0.0, 0.1, 0.325, 1.0, 1.19}) {
    clock.now = list.flingStartTime + std::chrono::nanoseconds(static_cast<std::int64_t>(t * 1e9));
    list.animate();
    EXPECT_NEAR(list.offset, start + 600 * 0.325 * (1 - std::exp(-t / 0.325)), 1e-3) << t;
    EXPECT_TRUE(list.flinging) << t;
  }
  clock.now = list.flingStartTime + 1210ms;
  list.animate();
  EXPECT_FALSE(list.flinging);
  const float rest = list.offset;
  EXPECT_NEAR(rest, start + 195 * (1 - std::exp(-1.21 / 0.325)), 1e-3);
  clock.advance(1s);
  list.animate();
  EXPECT_EQ(list.offset, rest);
}

TEST_F(TrackListTest, AFlingStopsAtTheEnds) {
  struct Case {
    std::string name;
    float startOffset;
    float to;  // from y = 300, in 50 ms
    float end;
  };
  for (const Case& c : {Case{"bottom", 1500, 100, 50 * 40 - 428}, Case{"top", 60, 500, 0}}) {
    list.setRows(tracksFrom(100, 50), false);
    list.scrollBy(-c.startOffset);
    dragThrough({200, 300}, {{10ms, c.to > 300 ? 310.0f : 290.0f}, {60ms, c.to}});
    ASSERT_TRUE(list.flinging) << c.name;
    clock.advance(200ms);
    list.animate();
    EXPECT_FLOAT_EQ(list.offset, c.end) << c.name;
    EXPECT_FALSE(list.flinging) << c.name << ": stopped at once";
  }
}

TEST_F(TrackListTest, WhatStopsAFling) {
  struct Case {
    std::string name;
    void (*action)(TrackList&);
    bool stops;
  };
  const std::vector<Case> cases = {
      {"a press",
       [](TrackList& l) {
         l.press({200, 200});
       },
       true},
      {"a wheel step", [](TrackList& l) { l.scrollBy(40); }, true},
      {"the layout's clamp", [](TrackList& l) { l.scrollBy(0); }, false},
      {"a key", [](TrackList& l) { l.moveSelection(1); }, true},
      {"a new query", [](TrackList& l) { l.setRows(tracksFrom(100, 50), false); }, true},
      {"a reload keeping the place", [](TrackList& l) { l.setRows(tracksFrom(100, 50), true); },
       false},
  };
  for (const Case& c : cases) {
    list.setRows(tracksFrom(100, 50), false);
    list.scrollBy(-1000);
    dragThrough({200, 300}, {{10ms, 290}, {60ms, 240}});
    ASSERT_TRUE(list.flinging) << c.name;
    c.action(list);
    EXPECT_EQ(list.flinging, !c.stops) << c.name;
    list.release({200, 200});
  }
}

// ---- Drawing ----

// Rows at 40 from the list's top less the offset; rows 1 to 11 overlap a list 428 high scrolled
// by 50.
TEST_F(TrackListTest, DrawsTheVisibleRowsInsideAClip) {
  std::vector<LibraryTrack> tracks = tracksFrom(100, 20);
  tracks[2].genre = "Techno";
  tracks[2].year = 1998;
  tracks[2].bpm = 127.996;
  tracks[2].duration = 185.4;
  tracks[3].missing = true;
  tracks[3].year = 2004;
  tracks[4].missing = true;
  list.setRows(tracks, false);
  list.rect = {30, 60, 600, 428};
  list.scrollBy(-50);
  list.selection = 5;

  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    const Palette& colours = palette();
    RecordingCanvas canvas;
    list.draw(canvas);
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls.front().kind, CallKind::Clip);
    EXPECT_EQ(canvas.calls.front().rect, list.rect);
    EXPECT_TRUE(canvas.calls.back().clipCleared);

    std::vector<DrawCall> fills;
    for (const DrawCall& call : canvas.calls)
      if (call.kind == CallKind::FillRect || call.kind == CallKind::FillRoundedRect)
        fills.push_back(call);
    ASSERT_EQ(fills.size(), 11u) << daylight;
    for (std::size_t k = 0; k < fills.size(); ++k) {
      const std::size_t row = k + 1;
      EXPECT_EQ(fills[k].rect, (Rect{30, 60 + 40.0f * row - 50, 600, 40})) << row;
      if (row == 5) {
        EXPECT_EQ(fills[k].kind, CallKind::FillRoundedRect);
        EXPECT_EQ(fills[k].radius, 0);
        EXPECT_EQ(fills[k].color, colours.selectionTop);
        EXPECT_EQ(fills[k].bottom, colours.selectionBottom);
      } else {
        EXPECT_EQ(fills[k].kind, CallKind::FillRect) << row;
        EXPECT_EQ(fills[k].color, row % 2 == 0 ? colours.rowEven : colours.rowOdd) << row;
      }
    }

    const auto texts = canvas.ofKind(CallKind::TextFitted);
    ASSERT_EQ(texts.size(), 11u * 6) << daylight;
    struct Expected {
      std::size_t row;
      std::vector<std::string> cells;  // in display order
      std::vector<Color> colours;
    };
    const Color t = colours.text;
    const Color s = colours.secondaryText;
    const Color m = colours.missingText;
    const Color w = colours.selectedText;
    const std::vector<Expected> expected = {
        {2, {"Artist 102", "Title 102", "Techno", "1998", "128.00", "3:05"}, {t, t, s, s, s, s}},
        {3, {"Artist 103", "Title 103", "", "2004", "", "3:20"}, {m, m, m, m, m, m}},
        {4, {"Artist 104", "Title 104", "", "", "", "3:20"}, {m, m, m, m, m, m}},
        {5, {"Artist 105", "Title 105", "", "", "", "3:20"}, {w, w, w, w, w, w}},
        {6, {"Artist 106", "Title 106", "", "", "", "3:20"}, {t, t, s, s, s, s}},
    };
    for (const Expected& e : expected) {
      const Rect row{30, 60 + 40.0f * e.row - 50, 600, 40};
      for (std::size_t c = 0; c < 6; ++c) {
        const DrawCall& text = texts[(e.row - 1) * 6 + c];
        const Rect column = trackColumnRect(row, kTrackColumnDisplayOrder[c]);
        EXPECT_EQ(text.text, e.cells[c]) << e.row << " " << c;
        EXPECT_EQ(text.color, e.colours[c]) << e.row << " " << c;
        EXPECT_FLOAT_EQ(text.points[0].x, column.x + 10);
        EXPECT_FLOAT_EQ(text.points[0].y, row.y + 12);  // (40 - 16) / 2
        EXPECT_FLOAT_EQ(text.maxWidth, column.w - 20);
      }
    }
  }
  setDaylight(false);

  // A missing track keeps its colour when selected, on the selection's gradient.
  list.selection = 4;
  RecordingCanvas canvas;
  list.draw(canvas);
  const auto selected = canvas.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_FLOAT_EQ(selected[0].rect.y, 60 + 160 - 50);
  const auto texts = canvas.ofKind(CallKind::TextFitted);
  for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(texts[3 * 6 + c].color, darkPalette.missingText);
}

TEST_F(TrackListTest, AZoomedListDrawsTallerRowsWithWiderInsets) {
  list.scale = 1.5f;
  RecordingCanvas canvas;
  canvas.setTextScale(1.5f);  // as the view does before drawing: a line 24 high
  list.draw(canvas);
  const auto texts = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 8u * 6);       // 428 / 60: rows 0 to 7
  const DrawCall& title = texts[6 + 1];  // row 1, the title column
  EXPECT_FLOAT_EQ(title.points[0].x, 150 + 15);
  EXPECT_FLOAT_EQ(title.points[0].y, 60 + 18);
  EXPECT_FLOAT_EQ(title.maxWidth, 156 - 30);
}

TEST_F(TrackListTest, NothingForAnEmptyListOrRectangle) {
  list.setRows({}, false);
  RecordingCanvas canvas;
  list.draw(canvas);
  EXPECT_TRUE(canvas.painted().empty());
  list.setRows(tracksFrom(100, 5), false);
  list.rect = {10, 10, 600, 0};
  RecordingCanvas none;
  list.draw(none);
  EXPECT_TRUE(none.painted().empty());
}

// 100,000 rows: a frame draws the 11 or 12 rows in view, wherever the list is scrolled.
TEST_F(TrackListTest, AVeryLongListDrawsOnlyItsVisibleRows) {
  list.setRows(tracksFrom(100, 100000), false);
  struct Case {
    float offset;
    std::size_t firstRow;
    std::size_t rows;
  };
  for (const Case& c : {Case{0, 0, 11}, Case{2000000, 50000, 11}, Case{2000020, 50000, 12},
                        Case{4000000 - 428, 99989, 11}}) {
    list.offset = c.offset;
    RecordingCanvas canvas;
    list.draw(canvas);
    const auto texts = canvas.ofKind(CallKind::TextFitted);
    ASSERT_EQ(texts.size(), c.rows * 6) << c.offset;
    EXPECT_EQ(texts.front().text, "Artist " + std::to_string(100 + c.firstRow)) << c.offset;
    EXPECT_EQ(texts[texts.size() - 6].text,
              "Artist " + std::to_string(100 + c.firstRow + c.rows - 1));
    EXPECT_FLOAT_EQ(texts.front().points[0].y,
                    40.0f * static_cast<float>(c.firstRow) - c.offset + 12)
        << c.offset;
  }
  // The last row ends exactly at the bottom when scrolled to the end.
  list.scrollBy(-1e9f);
  EXPECT_FLOAT_EQ(list.offset, 4000000 - 428);
  EXPECT_EQ(list.cellRect({99999, TrackColumn::Artist}), (Rect{0, 388, 150, 40}));
  EXPECT_EQ(list.rowAt({10, 427}), 99999u);
}

}  // namespace
}  // namespace zel::player_ui::sdl
