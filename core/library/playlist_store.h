#pragma once

// The playlist half of a Database: its nine prepared statements over `playlists` and
// `playlist_entries`. Names are compared byte for byte (case matters); only the listing order
// ignores ASCII case. Used on its Database's thread only.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library_track.h"
#include "core/api/playlist_info.h"
#include "core/library/database_connection.h"
#include "core/library/statement.h"

namespace zel::core::library {

struct PlaylistStatements {
  Statement list;
  Statement tracks;
  Statement entries;
  Statement idByName;
  Statement insert;
  Statement rename;
  Statement erase;
  Statement clearEntries;
  Statement insertEntry;
};

// Prepares the nine statements on `connection`; the message of the first that fails.
std::expected<PlaylistStatements, std::string> preparePlaylistStatements(DatabaseConnection& connection);

class PlaylistStore {
 public:
  // `connection` is the one the statements were prepared on; it must outlive the store.
  PlaylistStore(DatabaseConnection* connection, PlaylistStatements statements)
      : connection_(connection), statements_(std::move(statements)) {}

  // Every playlist with its entry count, by name ignoring ASCII case.
  std::expected<std::vector<api::PlaylistInfo>, std::string> list();
  // The playlist's tracks in entry order; a track that stands twice comes twice.
  std::expected<std::vector<api::LibraryTrack>, std::string> tracks(std::int64_t playlistId);
  // The playlist's track ids in entry order.
  std::expected<std::vector<std::int64_t>, std::string> entries(std::int64_t playlistId);
  std::expected<std::optional<std::int64_t>, std::string> idByName(std::string_view name);
  // The new playlist's id. A name in use fails with SQLite's UNIQUE text: check it first.
  std::expected<std::int64_t, std::string> insert(std::string_view name);
  std::expected<void, std::string> rename(std::int64_t playlistId, std::string_view name);
  // The entries go with the playlist.
  std::expected<void, std::string> erase(std::int64_t playlistId);
  // Replaces the entry list as positions 0, 1, 2, ... inside a savepoint: on any failure (a track
  // id not in the library, say) the entries stay exactly as they were.
  std::expected<void, std::string> setEntries(std::int64_t playlistId, std::span<const std::int64_t> trackIds);
  // Success when no playlist has exactly this name or it is exceptId's; else
  // "a playlist named <name> exists already".
  std::expected<void, std::string> checkNameFree(std::string_view name, std::optional<std::int64_t> exceptId);

 private:
  DatabaseConnection* connection_;  // not owned; the Database's connection cell
  PlaylistStatements statements_;
};

// The first of base, "base (2)", "base (3)", ... that no playlist has.
std::expected<std::string, std::string> uniquePlaylistName(std::string_view base, PlaylistStore& store);

}  // namespace zel::core::library
