/*
 * Turns a cell of the track list into editable text, the typed text into a tag change, and a
 * change into the track as it will look. editableCellText and tagChangeFor reject the same two
 * columns, time and tempo, so a cell that offers no text also yields no change.
 */
#include "player_ui/sdl/views/tag_edit.h"

#include <algorithm>

#include "player_ui/sdl/toolkit/widgets/track_list.h"

namespace zel::player_ui::sdl {

using core::api::LibraryTagChange;
using core::api::LibraryTrack;

std::optional<std::string> editableCellText(const LibraryTrack& track, TrackColumn column) {
  if (column == TrackColumn::Time || column == TrackColumn::Bpm) return std::nullopt;
  return trackCellText(track, column);
}

std::optional<LibraryTagChange> tagChangeFor(TrackColumn column, const std::string& text) {
  LibraryTagChange change;
  switch (column) {
    case TrackColumn::Artist:
      change.artist = text;
      return change;
    case TrackColumn::Title:
      change.title = text;
      return change;
    case TrackColumn::Genre:
      change.genre = text;
      return change;
    case TrackColumn::Year: {
      // The length is tested first, which caps the year at 9999 and keeps the sum below from
      // overflowing. Empty text passes, as all_of holds for an empty range, and gives year 0;
      // "0099" gives 99.
      const bool digits = text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          });
      if (!digits) return std::nullopt;
      std::int32_t year = 0;
      for (const char c : text) year = year * 10 + (c - '0');
      change.year = year;
      return change;
    }
    case TrackColumn::Time:
    case TrackColumn::Bpm:
      return std::nullopt;
  }
  return std::nullopt;
}

LibraryTrack withTagChange(LibraryTrack track, const LibraryTagChange& change) {
  if (change.artist) track.artist = *change.artist;
  if (change.title) track.title = *change.title;
  if (change.album) track.album = *change.album;
  if (change.genre) track.genre = *change.genre;
  // A negative year is shown as 0, the value for no year.
  if (change.year) track.year = std::max<std::int64_t>(*change.year, 0);
  return track;
}

}  // namespace zel::player_ui::sdl
