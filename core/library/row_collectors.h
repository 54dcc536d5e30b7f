#pragma once

// The row collectors: each steps a statement whose parameters are bound to its end and returns
// one element per row. A failing step (or a row that cannot be read) returns only the message,
// never a partial vector; in every case the statement is left reset and ready for its next use.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "core/api/library_track.h"
#include "core/api/playlist_info.h"
#include "core/library/statement.h"
#include "core/library/track_file.h"

namespace zel::core::library {

// Reads one row of a statement into a track; fails when the row cannot be read.
using TrackRowReader = std::expected<api::LibraryTrack, std::string> (*)(const Statement&);

std::expected<std::vector<std::int64_t>, std::string> collectIds(Statement& statement);
std::expected<std::vector<bool>, std::string> collectFlags(Statement& statement);
// Column 0 as a path; a text with no path form fails the collection.
std::expected<std::vector<std::filesystem::path>, std::string> collectPaths(Statement& statement);
std::expected<std::vector<std::vector<std::uint8_t>>, std::string> collectBlobs(Statement& statement);
// Columns id, path, missing.
std::expected<std::vector<TrackFile>, std::string> collectTrackFiles(Statement& statement);
std::expected<std::vector<api::LibraryTrack>, std::string> collectTracks(Statement& statement,
                                                                         TrackRowReader readRow);
// Columns id, name, entry count.
std::expected<std::vector<api::PlaylistInfo>, std::string> collectPlaylistInfos(Statement& statement);

}  // namespace zel::core::library
