#pragma once

// The six columns of the track lists and the geometry the list and its column header share, so
// that every title stands above its cells.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

// The same numbers as the library's sort column.
enum class TrackColumn : std::uint8_t {
  Artist = 0,
  Title = 1,
  Genre = 2,
  Year = 3,
  Time = 4,
  Bpm = 5,
};

inline constexpr std::size_t kTrackColumnCount = 6;

// Left to right: the tempo stands before the time.
inline constexpr std::array<TrackColumn, kTrackColumnCount> kTrackColumnDisplayOrder{
    TrackColumn::Artist, TrackColumn::Title, TrackColumn::Genre,
    TrackColumn::Year,   TrackColumn::Bpm,   TrackColumn::Time,
};

// One cell of a track list: a row index and a column.
struct TrackCell {
  std::uint64_t row = 0;
  TrackColumn column = TrackColumn::Artist;

  bool operator==(const TrackCell&) const = default;
};

// The column's index in the display order, 0 to 5; a value outside the enumeration counts as
// the artist.
std::size_t trackColumnPosition(TrackColumn column);

// The column's part of r: the columns take 0.25, 0.26, 0.15, 0.10 and 0.14 of the width in
// display order and the last one the rest. Each column begins exactly where the one before it
// ends, so every point of r lies in exactly one column.
Rect trackColumnRect(Rect r, TrackColumn column);
std::array<Rect, kTrackColumnCount> trackColumnRects(Rect r);

// The column's title: its English text, and the translation key ("column.artist" ...) of the
// translated one a view shows. A value outside the enumeration gives the artist's.
std::string_view defaultColumnTitle(TrackColumn column);
std::string_view columnTitleKey(TrackColumn column);

}  // namespace zel::player_ui::sdl
