#include "player_ui/sdl/toolkit/widgets/track_list.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/time_texts.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;
using namespace std::chrono_literals;

constexpr float kDragThreshold = 8;  // vertical units a press may wander and still be a tap
constexpr auto kDoubleTapWindow = 400ms;
constexpr auto kLongPressDelay = 500ms;
constexpr auto kSampleWindow = 100ms;         // only the last part of a drag sets the fling speed
constexpr double kSlowestFling = 60;          // units per second a drag must end with to fling
constexpr double kFlingTimeConstant = 0.325;  // seconds
constexpr double kFlingRestSpeed = 15;        // units per second at which a fling stops
constexpr float kTextInset = 10;              // at scale 1, on each side of a cell's text

std::int64_t nanoseconds(SteadyTime t) { return t.time_since_epoch().count(); }

// The order decides: a missing track keeps its own colour even when selected.
Color cellColour(const Palette& colours, const LibraryTrack& track, bool selected,
                 TrackColumn column) {
  if (track.missing) return colours.missingText;
  if (selected) return colours.selectedText;
  if (column == TrackColumn::Artist || column == TrackColumn::Title) return colours.text;
  return colours.secondaryText;
}

}  // namespace

// A year of 0 and an absent tempo give an empty cell instead of a number.
std::string trackCellText(const LibraryTrack& track, TrackColumn column) {
  switch (column) {
    case TrackColumn::Artist:
      return track.artist;
    case TrackColumn::Title:
      return track.title;
    case TrackColumn::Genre:
      return track.genre;
    case TrackColumn::Year:
      return track.year == 0 ? std::string() : std::to_string(track.year);
    case TrackColumn::Time:
      return formatDuration(track.duration);
    case TrackColumn::Bpm:
      return track.bpm ? formatTwoDecimals(*track.bpm) : std::string();
  }
  return {};
}


TrackList::TrackList(ClockFunction clockFunction) : clock(std::move(clockFunction)) {}

// The offset that puts the last row at the bottom edge: 100 rows of 30 in a height of 400 give
// 2600. A list that fits gives 0 and cannot scroll.
float TrackList::maxOffset() const {
  const double content = static_cast<double>(rows.size()) * rowHeight();
  return static_cast<float>(std::max(content - rect.h, 0.0));
}

float TrackList::clampOffset(float value) const {
  if (!(value > 0)) return 0;  // also a value that is not a number
  return std::min(value, maxOffset());
}

bool TrackList::holdsTrack(const TrackRow& latched) const {
  return latched.row < rows.size() && rows[latched.row].id == latched.trackId;
}

// The latched row is tried first, which spares the search and keeps the right row when an id
// occurs twice. Otherwise the first row with the id is taken.
std::optional<std::uint64_t> TrackList::findTrack(const TrackRow& latched) const {
  if (holdsTrack(latched)) return latched.row;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].id == latched.trackId) return i;
  return std::nullopt;
}

void TrackList::setRows(std::vector<LibraryTrack> list, bool keep) {
  rows = std::move(list);
  if (keep) {
    // A kept selection is an index and does not follow its track; it is dropped only when past the
    // new end.
    if (selection && *selection >= rows.size()) selection.reset();
  } else {
    flinging = false;
    offset = 0;
    selection.reset();
    lastTapRow.reset();
  }
  // A double tap names a track, not a place: it follows the track to its new row, and a tap on
  // a row that now shows another track is no second tap.
  if (activated) {
    if (const auto row = findTrack(*activated))
      activated->row = *row;
    else
      activated.reset();
  }
  if (lastTapRow && !holdsTrack(*lastTapRow)) lastTapRow.reset();
  // Done last, because the limit comes from the new rows: a shorter list pulls the offset back.
  offset = clampOffset(offset);
}

// Leaves selection, offset and latches alone; an index past the end is ignored.
void TrackList::replaceRow(std::uint64_t index, LibraryTrack track) {
  if (index < rows.size()) rows[index] = std::move(track);
}

std::optional<std::uint64_t> TrackList::rowAt(Point p) const {
  const float h = rowHeight();
  if (!rect.contains(p.x, p.y) || !(h > 0)) return std::nullopt;
  // With rows of 30 and an offset of 45, a point 20 below the top edge gives 65 / 30, so row 2.
  const double index = std::floor((static_cast<double>(p.y) - rect.y + offset) / h);
  if (index < 0 || index >= static_cast<double>(rows.size())) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

std::optional<Rect> TrackList::cellRect(TrackCell cell) const {
  const float h = rowHeight();
  if (cell.row >= rows.size() || !(h > 0)) return std::nullopt;
  const double top = rect.y + static_cast<double>(cell.row) * h - offset;
  // A row cut by the top or bottom edge gives none, so a returned cell lies fully inside the
  // list's height.
  if (top < rect.y || top + h > static_cast<double>(rect.y) + rect.h) return std::nullopt;
  return trackColumnRect({rect.x, static_cast<float>(top), rect.w, h}, cell.column);
}

// A positive dy moves the content down and so lowers the offset. A zero dy lets a running fling go
// on.
void TrackList::scrollBy(float dy) {
  offset = clampOffset(offset - dy);
  if (dy != 0) flinging = false;
}

void TrackList::moveSelection(std::int64_t delta) {
  flinging = false;
  if (rows.empty()) return;
  const auto count = static_cast<std::int64_t>(rows.size());
  // Without a selection the start lies just outside the list: of 10 rows, +1 goes from -1 to row 0
  // and -1 goes from 10 to row 9.
  const std::int64_t start =
      selection ? static_cast<std::int64_t>(*selection) : (delta >= 1 ? -1 : count);
  // More steps than rows reach an end all the same; the bound keeps the sum from overflowing.
  const std::int64_t step = std::clamp(delta, -count - 1, count + 1);
  const std::int64_t target = std::clamp(start + step, std::int64_t{0}, count - 1);
  selection = static_cast<std::uint64_t>(target);

  const float h = rowHeight();
  const auto top = static_cast<float>(static_cast<double>(target) * h);
  // Scrolls just far enough to show the whole row. With rows of 30 in a height of 300, row 12 ends
  // at 390, so an offset of 0 becomes 90.
  if (offset > top)
    offset = top;
  else if (offset + rect.h < top + h)
    offset = top + h - rect.h;
  offset = clampOffset(offset);
}

bool TrackList::handleEditCommand(EditCommand command) {
  const float h = rowHeight();
  // Counts whole visible rows, at least one, so paging still moves in a list lower than a row.
  const std::int64_t page =
      h > 0 ? std::max(static_cast<std::int64_t>(rect.h / h), std::int64_t{1}) : 1;
  switch (command) {
    case EditCommand::Up:
    case EditCommand::ShiftUp:
    case EditCommand::CtrlUp:
    case EditCommand::CtrlShiftUp:
      moveSelection(-1);
      return true;
    case EditCommand::Down:
    case EditCommand::ShiftDown:
    case EditCommand::CtrlDown:
    case EditCommand::CtrlShiftDown:
      moveSelection(1);
      return true;
    case EditCommand::PageUp:
      moveSelection(-page);
      return true;
    case EditCommand::PageDown:
      moveSelection(page);
      return true;
    default:
      return false;
  }
}

// The position comes from the time since the release, not from the previous frame, so the frame
// rate does not alter the path. A fling at 1000 units per second heads for 325 units further and
// stops after about 1.4 seconds, when its speed falls below 15.
void TrackList::animate() {
  if (!flinging) return;
  const double t = std::chrono::duration<double>(clock() - flingStartTime).count();
  const double decay = std::exp(-t / kFlingTimeConstant);
  // Exponentially slowing: the motion would come to rest 0.325 x v beyond where it started.
  const double target = flingStartOffset + flingVelocity * kFlingTimeConstant * (1 - decay);
  const double clamped = std::clamp(target, 0.0, static_cast<double>(maxOffset()));
  offset = static_cast<float>(clamped);
  // Reaching either end of the list stops the fling too, as the clamp then changes the target.
  if (clamped != target || std::abs(flingVelocity * decay) < kFlingRestSpeed) flinging = false;
}

std::optional<std::uint64_t> TrackList::takeActivated() {
  // The latch is emptied even when its track has left the list; the caller then gets none.
  const std::optional<TrackRow> latched = std::exchange(activated, {});
  if (!latched) return std::nullopt;
  return findTrack(*latched);
}

// Fires at most once per press, while the pointer is still down and no drag has begun. It reports
// the cell under the press point, not under the pointer's present place.
std::optional<TrackCell> TrackList::takeLongPress() {
  if (!pointerDown || dragging || longPressFired) return std::nullopt;
  if (clock() - pressTime < kLongPressDelay) return std::nullopt;
  longPressFired = true;  // the release is no tap now, whatever was under the pointer
  const std::optional<std::uint64_t> row = rowAt(pressPoint);
  if (!row) return std::nullopt;
  // The press point is already inside the list, so testing against columns of the full height
  // decides by x alone.
  for (const TrackColumn column : kTrackColumnDisplayOrder) {
    if (!trackColumnRect(rect, column).contains(pressPoint.x, pressPoint.y)) continue;
    selection = row;
    return TrackCell{*row, column};
  }
  return std::nullopt;
}

void TrackList::press(Point p) {
  flinging = false;
  samples.clear();
  pressPoint = p;
  pressRow.reset();
  if (const std::optional<std::uint64_t> row = rowAt(p)) pressRow = TrackRow{*row, rows[*row].id};
  pressTime = clock();
  pressOffset = offset;
  pointerDown = true;
  dragging = false;
  longPressFired = false;
  touched = true;
}

void TrackList::drag(Point p) {
  if (!pointerDown) return;
  // Only vertical movement starts a drag; a press that wanders sideways is still a tap.
  if (!dragging && !(std::abs(p.y - pressPoint.y) > kDragThreshold)) return;
  dragging = true;
  // Measured from the press, not from the last move, so rounding does not add up and a pointer
  // coming back from beyond an end finds the same rows under it.
  offset = clampOffset(pressOffset - (p.y - pressPoint.y));
  const SteadyTime now = clock();
  // The clamped offset is sampled: pulling against an end yields equal samples and therefore no
  // fling.
  samples.push_back({nanoseconds(now), offset});
  dropOldSamples(now);
}

void TrackList::release(Point p) {
  const SteadyTime now = clock();
  // A drag never counts as a tap, and neither does a press that takeLongPress has already used up.
  if (dragging)
    startFling(now);
  else if (pointerDown && !longPressFired)
    tap(p, now);
  pointerDown = false;
  dragging = false;
  samples.clear();
}

void TrackList::dropOldSamples(SteadyTime now) {
  const std::int64_t oldest = nanoseconds(now - kSampleWindow);
  std::erase_if(samples, [oldest](const FlingSample& s) { return s.time < oldest; });
}

void TrackList::startFling(SteadyTime now) {
  // Dropped again at the release: a pointer that rested longer than the window leaves no samples,
  // and the list stays put. Offsets from 200 to 230 over 60 ms give 500 units per second.
  dropOldSamples(now);
  if (samples.size() < 2) return;
  const double dt = static_cast<double>(samples.back().time - samples.front().time) / 1e9;
  // Samples with the same time stamp would divide by zero.
  if (!(dt > 0)) return;
  const double velocity = (samples.back().offset - samples.front().offset) / dt;
  if (std::abs(velocity) < kSlowestFling) return;
  flingStartTime = now;
  flingStartOffset = offset;
  flingVelocity = velocity;
  flinging = true;
}

// The row the pointer went down on, not the one it is let go over: a tap may wander a few units
// across a row's edge, and the rows may be replaced meanwhile (a query while a scan runs), so
// the pressed track is looked for. A tap let go off the list selects nothing.
void TrackList::tap(Point releasedAt, SteadyTime now) {
  const std::optional<std::uint64_t> row =
      pressRow && rect.contains(releasedAt.x, releasedAt.y) ? findTrack(*pressRow) : std::nullopt;
  if (!row) {
    lastTapRow.reset();
    return;
  }
  selection = row;
  const TrackRow tapped{*row, rows[*row].id};
  if (lastTapRow == tapped && now - lastTapTime <= kDoubleTapWindow) {
    activated = tapped;
    lastTapRow.reset();  // a third tap starts a new pair
    return;
  }
  lastTapRow = tapped;
  lastTapTime = now;
}

void TrackList::draw(Canvas& canvas) {
  const float h = rowHeight();
  if (rect.empty() || !(h > 0)) return;
  // The first and last rows may stick out of the list; the clip cuts them off and is lifted again
  // at the end.
  canvas.setClip(rect);
  const Palette& colours = palette();
  const float inset = kTextInset * scale;
  const float textTop = (h - canvas.lineHeight()) / 2;
  const float bottom = rect.y + rect.h;
  // From the first row at least partly visible to the first row below the bottom edge.
  for (auto i = static_cast<std::uint64_t>(offset / h); i < rows.size(); ++i) {
    // With rows of 30 and an offset of 45 drawing starts at row 1, 15 above the top edge. The sum
    // is taken in double so that rows far down a long list keep their exact place.
    const auto top = static_cast<float>(rect.y + (static_cast<double>(i) * h - offset));
    if (top >= bottom) break;
    const Rect row{rect.x, top, rect.w, h};
    const bool selected = selection == i;
    if (selected)
      canvas.fillRoundedRect(row, 0, colours.selectionTop, colours.selectionBottom);
    else
      canvas.fillRect(row, i % 2 == 0 ? colours.rowEven : colours.rowOdd);
    const LibraryTrack& track = rows[i];
    const std::array<Rect, kTrackColumnCount> columns = trackColumnRects(row);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const TrackColumn column = kTrackColumnDisplayOrder[c];
      canvas.drawTextFitted({columns[c].x + inset, top + textTop}, trackCellText(track, column),
                            cellColour(colours, track, selected, column), columns[c].w - 2 * inset);
    }
  }
  canvas.setClip(std::nullopt);
}

}  // namespace zel::player_ui::sdl
