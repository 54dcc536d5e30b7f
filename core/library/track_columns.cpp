/*
 * Pairs a select list with the reader that decodes it by position, so reordering the names means
 * renumbering the reads; a query using the list must alias its table as t.
 */
#include "core/library/track_columns.h"

#include "core/library/path_text.h"

namespace zel::core::library {

std::string_view trackColumns() {
  return "t.id, t.path, t.artist, t.title, t.album, t.genre, t.year, t.duration, t.missing, t.cue, t.bpm, "
         "t.analyzed";
}

std::expected<api::LibraryTrack, std::string> readTrackRow(const Statement& row) {
  auto path = utf8ToPath(row.columnText(1));
  if (!path) return std::unexpected(path.error());
  api::LibraryTrack track;
  track.id = api::TrackId{row.columnInt64(0)};
  track.path = std::move(*path);
  track.artist = row.columnText(2);
  track.title = row.columnText(3);
  track.album = row.columnText(4);
  track.genre = row.columnText(5);
  track.year = row.columnInt64(6);
  track.duration = row.columnDouble(7);
  track.missing = row.columnInt64(8) != 0;
  // NULL skips the assignment, so cue and bpm keep their initial state rather than a number read
  // from an empty column.
  if (!row.columnIsNull(9)) track.cue = row.columnDouble(9);
  if (!row.columnIsNull(10)) track.bpm = row.columnDouble(10);
  track.analyzed = row.columnInt64(11) != 0;
  return track;
}

}  // namespace zel::core::library
