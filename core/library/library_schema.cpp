#include "core/library/library_schema.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zel::core::library {
namespace {

// Track and playlist ids are AUTOINCREMENT so that the id of a removed row is never given to a
// new one: decks, queued jobs and the analysis queue may still hold a track id, and a queued
// playlist edit a playlist id.
//
// Queries run on the user-interface thread and must answer within a frame. Each `_view` index
// holds one sort of the track list exactly as the track query writes its ORDER BY (empty values
// last, the column, the tie-breaks; the row id ends every index and so breaks the last tie), so
// a sorted view reads its first rows from the index and stops at the limit instead of sorting the
// whole table. Every sort has its descending twin: SQLite walks an index backwards only when
// every term turns, and here the "empty last" term and the tie-breaks stay ascending. Without the
// twin it walks the ascending index and sorts the rest, slower than no index at all.
// tracks_by_artist_title serves artist filters anchored at the start ("d*").
//
// The full-text index keeps extra indexes of every token's first one and two characters: the
// first letters typed are prefix queries that would otherwise merge the lists of every token
// they begin.
//
// This is the first schema, version 1; the upgrades below add to it.
constexpr const char* schemaText = R"sql(
CREATE TABLE folders (
  path TEXT PRIMARY KEY
);
CREATE TABLE tracks (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  path TEXT NOT NULL UNIQUE,
  file_name TEXT NOT NULL,
  modified INTEGER NOT NULL,
  size INTEGER NOT NULL,
  artist TEXT NOT NULL,
  title TEXT NOT NULL,
  album TEXT NOT NULL,
  genre TEXT NOT NULL,
  year INTEGER NOT NULL,
  duration REAL NOT NULL,
  artist_key TEXT NOT NULL,
  title_key TEXT NOT NULL,
  genre_key TEXT NOT NULL,
  any_key TEXT NOT NULL,
  missing INTEGER NOT NULL DEFAULT 0,
  cue REAL,
  bpm REAL,
  analyzed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX tracks_by_artist_title ON tracks (artist_key, title_key);
CREATE INDEX tracks_by_artist_view ON tracks (artist_key = '', artist_key, title_key);
CREATE INDEX tracks_by_artist_view_descending ON tracks (artist_key = '', artist_key DESC, title_key);
CREATE INDEX tracks_by_title_view ON tracks (title_key = '', title_key, artist_key);
CREATE INDEX tracks_by_title_view_descending ON tracks (title_key = '', title_key DESC, artist_key);
CREATE INDEX tracks_by_genre_view ON tracks (genre_key = '', genre_key, artist_key, title_key);
CREATE INDEX tracks_by_genre_view_descending ON tracks (genre_key = '', genre_key DESC, artist_key, title_key);
CREATE INDEX tracks_by_year_view ON tracks (year = 0, year, artist_key, title_key);
CREATE INDEX tracks_by_year_view_descending ON tracks (year = 0, year DESC, artist_key, title_key);
CREATE INDEX tracks_by_duration_view ON tracks (duration = 0, duration, artist_key, title_key);
CREATE INDEX tracks_by_duration_view_descending ON tracks (duration = 0, duration DESC, artist_key, title_key);
CREATE INDEX tracks_by_bpm_view ON tracks (bpm IS NULL, bpm, artist_key, title_key);
CREATE INDEX tracks_by_bpm_view_descending ON tracks (bpm IS NULL, bpm DESC, artist_key, title_key);
CREATE TABLE waveforms (
  track_id INTEGER PRIMARY KEY REFERENCES tracks (id) ON DELETE CASCADE,
  loudness BLOB NOT NULL
);
CREATE TABLE playlists (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE
);
CREATE TABLE playlist_entries (
  playlist_id INTEGER NOT NULL REFERENCES playlists (id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  track_id INTEGER NOT NULL REFERENCES tracks (id) ON DELETE CASCADE,
  PRIMARY KEY (playlist_id, position)
);
CREATE INDEX playlist_entries_by_track ON playlist_entries (track_id);
CREATE VIRTUAL TABLE tracks_search USING fts5 (
  artist, title, album, genre, file_name,
  content = 'tracks', content_rowid = 'id', tokenize = 'unicode61 remove_diacritics 2', columnsize = 0,
  prefix = '1 2'
);
CREATE TRIGGER tracks_insert AFTER INSERT ON tracks BEGIN
  INSERT INTO tracks_search (rowid, artist, title, album, genre, file_name)
    VALUES (new.id, new.artist, new.title, new.album, new.genre, new.file_name);
END;
CREATE TRIGGER tracks_delete AFTER DELETE ON tracks BEGIN
  INSERT INTO tracks_search (tracks_search, rowid, artist, title, album, genre, file_name)
    VALUES ('delete', old.id, old.artist, old.title, old.album, old.genre, old.file_name);
END;
CREATE TRIGGER tracks_update AFTER UPDATE ON tracks BEGIN
  INSERT INTO tracks_search (tracks_search, rowid, artist, title, album, genre, file_name)
    VALUES ('delete', old.id, old.artist, old.title, old.album, old.genre, old.file_name);
  INSERT INTO tracks_search (rowid, artist, title, album, genre, file_name)
    VALUES (new.id, new.artist, new.title, new.album, new.genre, new.file_name);
END;
)sql";

// Version 2: the trigram index of the folded keys and the index of the missing tracks.
//
// Wildcard words and field filters are GLOB patterns over the folded keys, which no b-tree
// index serves when they may match anywhere in a key. The trigram index lists, for every three
// characters in a row, the tracks whose any_key holds them; any_key holds every other key as one
// of its lines. So the tracks holding all three-character pieces of a pattern's literal parts are
// a superset of its matches, which the GLOB then tests alone. It keeps no positions (detail none):
// the GLOB tests the order. It follows any_key only, so the updates of flags, cue points and
// tempos that the search triggers see do not touch it.
//
// "Missing only" reads the few missing tracks from their own index instead of every row.
constexpr const char* trigramText = R"sql(
CREATE VIRTUAL TABLE tracks_trigrams USING fts5 (
  any_key,
  content = 'tracks', content_rowid = 'id', tokenize = 'trigram case_sensitive 1', detail = 'none', columnsize = 0
);
CREATE TRIGGER tracks_trigrams_insert AFTER INSERT ON tracks BEGIN
  INSERT INTO tracks_trigrams (rowid, any_key) VALUES (new.id, new.any_key);
END;
CREATE TRIGGER tracks_trigrams_delete AFTER DELETE ON tracks BEGIN
  INSERT INTO tracks_trigrams (tracks_trigrams, rowid, any_key) VALUES ('delete', old.id, old.any_key);
END;
CREATE TRIGGER tracks_trigrams_update AFTER UPDATE OF any_key ON tracks BEGIN
  INSERT INTO tracks_trigrams (tracks_trigrams, rowid, any_key) VALUES ('delete', old.id, old.any_key);
  INSERT INTO tracks_trigrams (rowid, any_key) VALUES (new.id, new.any_key);
END;
INSERT INTO tracks_trigrams (tracks_trigrams) VALUES ('rebuild');
CREATE INDEX tracks_missing ON tracks (id) WHERE missing = 1;
)sql";

// What brings a file of version i + 1 to version i + 2; a new file runs every step after the
// first schema. A stored library is only ever added to, inside the exclusive transaction, so a
// step that fails leaves the file as it was.
constexpr std::array<const char*, schemaVersion - 1> upgradeTexts = {trigramText};

std::expected<void, std::string> upgrade(DatabaseConnection& connection, std::int64_t from) {
  std::string text;
  if (from == 0) text = schemaText;
  for (std::int64_t version = std::max<std::int64_t>(from, 1); version < schemaVersion; ++version)
    text += upgradeTexts[static_cast<std::size_t>(version - 1)];
  return connection.exec(text + "PRAGMA user_version = " + std::to_string(schemaVersion) + ";");
}

// The integer in the first column of the query's first row; 0 without a row.
std::expected<std::int64_t, std::string> readCount(DatabaseConnection& connection, std::string_view sql) {
  auto statement = connection.prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  const auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  return *row ? statement->columnInt64(0) : 0;
}

// Whether the file holds another program's schema instead of a library: a file of version 0 with
// anything in it (this program writes its schema and its version in one transaction), or a file
// of another version without a tracks table. Such a file is somebody's data; it must not be
// written into, nor called a library of another version.
std::expected<bool, std::string> isForeign(DatabaseConnection& connection, std::int64_t version) {
  const auto objects =
      version == 0 ? readCount(connection, "SELECT count(*) FROM sqlite_schema")
                   : readCount(connection, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'tracks'");
  if (!objects) return std::unexpected(objects.error());
  return version == 0 ? *objects > 0 : *objects == 0;
}

std::expected<void, std::string> checkOrCreate(DatabaseConnection& connection) {
  const auto version = readUserVersion(connection);
  if (!version) return std::unexpected(version.error());
  const auto foreign = isForeign(connection, *version);
  if (!foreign) return std::unexpected(foreign.error());
  if (*foreign)
    return std::unexpected(
        "the library database holds the tables of another program, not a zel library; move it elsewhere and "
        "zel starts a new library");
  if (*version == schemaVersion) return {};
  if (*version >= 0 && *version < schemaVersion) return upgrade(connection, *version);
  return std::unexpected("the library database was made by another version of zel (schema " +
                         std::to_string(*version) + ", this one reads " + std::to_string(schemaVersion) +
                         "); delete it and add the music folders again");
}

}  // namespace

std::expected<std::int64_t, std::string> readUserVersion(DatabaseConnection& connection) {
  return readCount(connection, "PRAGMA user_version");
}

std::expected<void, std::string> ensureSchema(DatabaseConnection& connection) {
  const auto begun = connection.exec("BEGIN EXCLUSIVE");
  if (!begun) return begun;
  const auto outcome = checkOrCreate(connection);
  if (outcome) return connection.exec("COMMIT");
  const auto rolledBack = connection.exec("ROLLBACK");
  if (rolledBack) return outcome;
  return std::unexpected(outcome.error() + "; " + rolledBack.error());
}

}  // namespace zel::core::library
