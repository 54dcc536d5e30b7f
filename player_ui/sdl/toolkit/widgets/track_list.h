#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/api/library_track.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/edit_command.h"
#include "player_ui/sdl/toolkit/widgets/track_column.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// The text a track list shows in the cell: the tags as they are, the year empty for 0, the time
// as a duration and the tempo with two decimals (empty without one).
std::string trackCellText(const core::api::LibraryTrack& track, TrackColumn column);

// One point of a drag, for the fling speed.
struct FlingSample {
  std::int64_t time = 0;  // steady-clock nanoseconds
  float offset = 0;       // the list's offset at that time, logical units
};

// A row index together with the id of the track that row held. The rows can be replaced between
// two taps or between a double tap and the tick that takes it (a new query, a reloaded
// playlist); the id tells whether the row still shows the track the user tapped.
struct TrackRow {
  std::uint64_t row = 0;
  core::api::TrackId trackId = core::api::TrackId::none;

  bool operator==(const TrackRow&) const = default;
};

// The table of library tracks: six columns, rows 40 x scale high. Scrolls by the wheel, by
// dragging and by flinging (a drag that ends fast keeps going and slows down); a tap selects the
// row it was pressed on (a press during a fling stops it there), a double tap latches it to be
// loaded, a long press on a cell latches the cell to be
// edited; arrow and page keys and the controller move the selection. Only the rows that overlap
// the rectangle are drawn, so a list of 100,000 tracks costs what a list of 20 does.
class TrackList : public Widget {
 public:
  explicit TrackList(ClockFunction clock);

  // Takes the list over. With keep the offset stays and a selection past the new end is
  // cleared; without it the fling stops and the list goes back to the top with nothing
  // selected. A double tap not yet taken follows its track to the row that now holds it, and is
  // dropped when no row does.
  void setRows(std::vector<core::api::LibraryTrack> list, bool keep);
  // After a tag edit; nothing for an index past the end.
  void replaceRow(std::uint64_t index, core::api::LibraryTrack track);

  // The row under a point inside the list; none outside it or below the last row.
  std::optional<std::uint64_t> rowAt(Point p) const;
  // The cell's rectangle when its row lies wholly inside the list; none otherwise.
  std::optional<Rect> cellRect(TrackCell cell) const;

  // Moves the content down by dy (the wheel passes its amount x 40). A non-zero dy stops a
  // fling; dy = 0 only clamps the offset to the list's new size.
  void scrollBy(float dy);
  // Moves the selection by delta rows and scrolls it into view. With no selection, a step down
  // selects the first row and a step up the last.
  void moveSelection(std::int64_t delta);
  // The arrow keys (with any modifiers) and the page keys; false for every other command.
  bool handleEditCommand(EditCommand command);
  // One step of a running fling; the view calls it every tick.
  void animate();

  // The row a double tap latched, when a row still holds its track: the tapped row itself, or
  // the first row holding that track after the rows were replaced. Clears the latch.
  std::optional<std::uint64_t> takeActivated();
  // The cell held still under the pointer for 500 ms, once per press; selects its row.
  std::optional<TrackCell> takeLongPress();

  void press(Point p) override;
  void drag(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  float rowHeight() const { return 40 * scale; }
  float maxOffset() const;

  ClockFunction clock;
  std::vector<core::api::LibraryTrack> rows;
  float offset = 0;  // logical units from the top; always within [0, maxOffset()]
  std::optional<std::uint64_t> selection;
  std::optional<TrackRow> activated;  // latch: the double-tapped row and its track
  SteadyTime lastTapTime{};
  std::optional<TrackRow> lastTapRow;  // the first tap of a possible double tap
  bool touched = false;                // latch: the list was pressed
  Point pressPoint;
  std::optional<TrackRow> pressRow;  // the row under the press and its track
  SteadyTime pressTime{};
  float pressOffset = 0;
  bool pointerDown = false;
  bool dragging = false;        // the press has become a scroll drag
  bool longPressFired = false;  // the current press has given its long press
  std::vector<FlingSample> samples;
  SteadyTime flingStartTime{};
  float flingStartOffset = 0;
  double flingVelocity = 0;  // logical units per second
  bool flinging = false;
  float scale = 1;  // the view's zoom

 private:
  float clampOffset(float value) const;
  void dropOldSamples(SteadyTime now);
  void startFling(SteadyTime now);
  void tap(Point releasedAt, SteadyTime now);
  // Whether the latched row still shows the latched track.
  bool holdsTrack(const TrackRow& latched) const;
  // The row that holds the latched track now, or none.
  std::optional<std::uint64_t> findTrack(const TrackRow& latched) const;
};

}  // namespace zel::player_ui::sdl
