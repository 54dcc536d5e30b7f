#pragma once

// The columns every statement that reads tracks selects, from `tracks` under the alias t, and
// the reader of one such row.

#include <expected>
#include <string>
#include <string_view>

#include "core/api/library_track.h"
#include "core/library/statement.h"

namespace zel::core::library {

// "t.id, t.path, t.artist, t.title, t.album, t.genre, t.year, t.duration, t.missing, t.cue,
// t.bpm, t.analyzed"
std::string_view trackColumns();

// A row of those columns; fails when the stored path has no path form.
std::expected<api::LibraryTrack, std::string> readTrackRow(const Statement& row);

}  // namespace zel::core::library
