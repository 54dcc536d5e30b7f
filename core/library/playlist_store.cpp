/*
 * Runs the playlist queries and changes over statements that are prepared once and reused. A
 * method binds its parameters and hands the statement to a row collector or to run(), both of
 * which leave it reset for the next call. Replacing the entries takes several statements, so that
 * method wraps them in a savepoint. Name checks and the search for a free name go through the same
 * lookup by name.
 */
#include "core/library/playlist_store.h"

#include "core/library/row_collectors.h"
#include "core/library/track_columns.h"

namespace zel::core::library {
namespace {

// Reads to the end instead of stopping at the first row, so the statement is finished and reset on
// return. No row is a success holding an empty optional, which callers must tell apart from a
// failure.
std::expected<std::optional<std::int64_t>, std::string> firstId(Statement& statement) {
  auto ids = collectIds(statement);
  if (!ids) return std::unexpected(ids.error());
  if (ids->empty()) return std::nullopt;
  return ids->front();
}

}  // namespace

std::expected<PlaylistStatements, std::string> preparePlaylistStatements(DatabaseConnection& connection) {
  const std::string tracksText = std::string("SELECT ") + std::string(trackColumns()) +
                                 " FROM playlist_entries e JOIN tracks t ON t.id = e.track_id"
                                 " WHERE e.playlist_id = ? ORDER BY e.position";
  // The order here must match the fields of PlaylistStatements: all have one type, so swapped
  // texts would still compile. Counting e.track_id gives 0 for an empty playlist, where count(*)
  // would count the row the left join makes and give 1.
  const std::string_view texts[] = {
      "SELECT p.id, p.name, count(e.track_id) FROM playlists p\n"
      "LEFT JOIN playlist_entries e ON e.playlist_id = p.id\n"
      "GROUP BY p.id ORDER BY p.name COLLATE NOCASE",
      tracksText,
      "SELECT track_id FROM playlist_entries WHERE playlist_id = ? ORDER BY position",
      "SELECT id FROM playlists WHERE name = ?",
      "INSERT INTO playlists (name) VALUES (?) RETURNING id",
      "UPDATE playlists SET name = ? WHERE id = ?",
      "DELETE FROM playlists WHERE id = ?",
      "DELETE FROM playlist_entries WHERE playlist_id = ?",
      "INSERT INTO playlist_entries (playlist_id, position, track_id) VALUES (?, ?, ?)",
  };
  std::vector<Statement> prepared;
  for (const std::string_view text : texts) {
    auto statement = connection.prepare(text);
    if (!statement) return std::unexpected(statement.error());
    prepared.push_back(std::move(*statement));
  }
  auto at = prepared.begin();
  // Elements of a braced list are evaluated left to right, so the nine calls take the statements
  // in the order of the texts. A new text needs a field and a call too.
  auto next = [&] { return std::move(*at++); };
  return PlaylistStatements{next(), next(), next(), next(), next(), next(), next(), next(), next()};
}

std::expected<std::vector<api::PlaylistInfo>, std::string> PlaylistStore::list() {
  return collectPlaylistInfos(statements_.list);
}

std::expected<std::vector<api::LibraryTrack>, std::string> PlaylistStore::tracks(std::int64_t playlistId) {
  return collectTracks(statements_.tracks.bindInt64(1, playlistId), readTrackRow);
}

std::expected<std::vector<std::int64_t>, std::string> PlaylistStore::entries(std::int64_t playlistId) {
  return collectIds(statements_.entries.bindInt64(1, playlistId));
}

std::expected<std::optional<std::int64_t>, std::string> PlaylistStore::idByName(std::string_view name) {
  return firstId(statements_.idByName.bindText(1, name));
}

std::expected<std::int64_t, std::string> PlaylistStore::insert(std::string_view name) {
  const auto id = firstId(statements_.insert.bindText(1, name));
  if (!id) return std::unexpected(id.error());
  if (!*id) return std::unexpected(std::string("creating the playlist returned no id"));
  return **id;
}

// An id that matches no playlist changes no row and still counts as success.
std::expected<void, std::string> PlaylistStore::rename(std::int64_t playlistId, std::string_view name) {
  return statements_.rename.bindText(1, name).bindInt64(2, playlistId).run();
}

std::expected<void, std::string> PlaylistStore::erase(std::int64_t playlistId) {
  return statements_.erase.bindInt64(1, playlistId).run();
}

std::expected<void, std::string> PlaylistStore::setEntries(std::int64_t playlistId,
                                                           std::span<const std::int64_t> trackIds) {
  // A savepoint opens a transaction of its own outside one and nests inside the M3U import's.
  const auto begun = connection_->exec("SAVEPOINT set_entries");
  if (!begun) return begun;
  auto written = statements_.clearEntries.bindInt64(1, playlistId).run();
  // Stops at the first failure, with its message left in `written`. Ids 7, 7, 9 become positions
  // 0, 1, 2.
  for (std::size_t position = 0; written && position < trackIds.size(); ++position)
    written = statements_.insertEntry.bindInt64(1, playlistId)
                  .bindInt64(2, static_cast<std::int64_t>(position))
                  .bindInt64(3, trackIds[position])
                  .run();
  if (written) return connection_->exec("RELEASE set_entries");
  // ROLLBACK TO undoes the changes but keeps the savepoint open; the RELEASE after it removes the
  // savepoint.
  const auto rolledBack = connection_->exec("ROLLBACK TO set_entries; RELEASE set_entries");
  if (rolledBack) return written;
  return std::unexpected(written.error() + "; " + rolledBack.error());
}

std::expected<void, std::string> PlaylistStore::checkNameFree(std::string_view name,
                                                              std::optional<std::int64_t> exceptId) {
  const auto id = idByName(name);
  if (!id) return std::unexpected(id.error());
  // An empty exceptId never equals a found id. If the name belongs to playlist 5, exceptId 5
  // passes, while 6 or none is refused.
  if (!*id || *id == exceptId) return {};
  return std::unexpected("a playlist named " + std::string(name) + " exists already");
}

std::expected<std::string, std::string> uniquePlaylistName(std::string_view base, PlaylistStore& store) {
  std::string candidate(base);
  for (std::int64_t n = 2;; ++n) {
    const auto id = store.idByName(candidate);
    if (!id) return std::unexpected(id.error());
    if (!*id) return candidate;
    // Built for the next round: with "Mix" and "Mix (2)" taken, the third lookup tries "Mix (3)".
    candidate = std::string(base) + " (" + std::to_string(n) + ")";
  }
}

}  // namespace zel::core::library
