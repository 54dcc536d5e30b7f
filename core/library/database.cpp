// The library database: opening, the track statements and the operations on them.

#include "core/library/database.h"

#include <array>

#include "core/library/fold_text.h"
#include "core/library/library_schema.h"
#include "core/library/path_text.h"
#include "core/library/row_collectors.h"
#include "core/library/track_columns.h"
#include "core/library/track_query.h"

namespace zel::core::library {
namespace {

// A library of 100,000 tracks is a file of about 150 MiB. With SQLite's default page cache of
// 2 MiB every query would read most of its index and table pages from the system again; 32 MiB
// keeps what the views touch (measured: the default view of 100,000 tracks takes a third of
// the time). Pages are taken as they are used, so a small library uses less.
constexpr const char* pageCachePragma = "PRAGMA cache_size = -32768";  // KiB

// Inserts a track or updates the row of its path. The update never touches id, missing or cue:
// the row keeps its id (and so its playlist entries and waveform), its missing flag and its cue
// point; ?15 says whether it keeps its tempo and analysed flag.
constexpr const char* upsertText =
    "INSERT INTO tracks (path, file_name, modified, size, artist, title, album, genre, year, duration,"
    " artist_key, title_key, genre_key, any_key)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"
    " ON CONFLICT (path) DO UPDATE SET file_name = excluded.file_name, modified = excluded.modified,"
    " size = excluded.size, artist = excluded.artist, title = excluded.title, album = excluded.album,"
    " genre = excluded.genre, year = excluded.year, duration = excluded.duration,"
    " artist_key = excluded.artist_key, title_key = excluded.title_key, genre_key = excluded.genre_key,"
    " any_key = excluded.any_key,"
    " bpm = CASE WHEN ?15 THEN bpm ELSE NULL END, analyzed = CASE WHEN ?15 THEN analyzed ELSE 0 END";

// In the order of TrackStatements.
constexpr std::array<const char*, 18> trackStatementTexts = {
    "INSERT OR IGNORE INTO folders (path) VALUES (?)",
    "SELECT path FROM folders ORDER BY path",
    "SELECT modified, size FROM tracks WHERE path = ?",
    upsertText,
    "SELECT count(*) FROM tracks",
    "SELECT path FROM tracks WHERE id = ?",
    "SELECT id, path, missing FROM tracks",
    "UPDATE tracks SET missing = ? WHERE id = ?",
    "SELECT count(*) FROM tracks WHERE missing = 1",
    "DELETE FROM tracks WHERE missing = 1",
    "SELECT id FROM tracks WHERE path = ?",
    "UPDATE tracks SET cue = ? WHERE id = ?",
    "UPDATE tracks SET bpm = ?, analyzed = 1 WHERE id = ?",
    "INSERT OR REPLACE INTO waveforms (track_id, loudness) VALUES (?, ?)",
    "DELETE FROM waveforms WHERE track_id IN (SELECT id FROM tracks WHERE path = ?)",
    "SELECT loudness FROM waveforms WHERE track_id = ?",
    "SELECT analyzed FROM tracks WHERE id = ?",
    "SELECT id, path, missing FROM tracks WHERE analyzed = 0 AND missing = 0",
};

// Stops at the first text that fails to prepare, and the statements made so far are destroyed with
// the vector. A new statement needs a text, a member of TrackStatements at the same position and
// one more next() below; a mismatch in order would still compile and run the wrong SQL.
std::expected<TrackStatements, std::string> prepareTrackStatements(DatabaseConnection& connection) {
  std::vector<Statement> prepared;
  prepared.reserve(trackStatementTexts.size());
  for (const char* text : trackStatementTexts) {
    auto statement = connection.prepare(text);
    if (!statement) return std::unexpected(statement.error());
    prepared.push_back(std::move(*statement));
  }
  auto at = prepared.begin();
  auto next = [&] { return std::move(*at++); };
  // The braces matter: a braced list is evaluated from left to right, so each next() fills the
  // member that matches its text. Function arguments in parentheses have no such order.
  return TrackStatements{next(), next(), next(), next(), next(), next(), next(), next(), next(),
                         next(), next(), next(), next(), next(), next(), next(), next(), next()};
}

// Keeps two outcomes apart: an error means the statement failed, an empty optional that it ran and
// found no row.
std::expected<std::optional<std::int64_t>, std::string> firstId(Statement& statement) {
  auto ids = collectIds(statement);
  if (!ids) return std::unexpected(ids.error());
  if (ids->empty()) return std::nullopt;
  return ids->front();
}

std::expected<std::optional<std::filesystem::path>, std::string> firstPath(Statement& statement) {
  auto paths = collectPaths(statement);
  if (!paths) return std::unexpected(paths.error());
  if (paths->empty()) return std::nullopt;
  return std::move(paths->front());
}

}  // namespace

std::expected<std::int64_t, std::string> scalarCount(Statement& statement) {
  // A count is read through the id collector because both are one 64-bit integer in column 0.
  const auto counts = collectIds(statement);
  if (!counts) return std::unexpected(counts.error());
  return counts->empty() ? 0 : counts->front();
}

std::expected<Database, std::string> Database::open(const std::filesystem::path& path) {
  auto opened = DatabaseConnection::open(path);
  if (!opened) return std::unexpected(opened.error());
  // On the heap before anything refers to it, since the statements and the playlist store depend
  // on this connection object.
  auto connection = std::make_unique<DatabaseConnection>(std::move(*opened));

  // The version is checked before anything else writes to the file: a database of another
  // version must be left exactly as it was, and switching the journal mode rewrites its header.
  if (auto schema = ensureSchema(*connection); !schema) return std::unexpected(schema.error());
  if (auto wal = connection->useWriteAheadLog(); !wal) return std::unexpected(wal.error());
  // The cache size lasts only as long as the connection, so it is set at each open and not stored
  // in the file.
  if (auto cache = connection->exec(pageCachePragma); !cache) return std::unexpected(cache.error());
  if (auto sets = addTrackSetFunctions(*connection); !sets) return std::unexpected(sets.error());

  // Prepared only after ensureSchema, because SQLite resolves table and column names while
  // preparing and would reject these texts in a file that has no tables yet.
  auto tracks = prepareTrackStatements(*connection);
  if (!tracks) return std::unexpected(tracks.error());
  auto playlists = preparePlaylistStatements(*connection);
  if (!playlists) return std::unexpected(playlists.error());
  // The store takes the raw address first; moving the unique_ptr on the next line hands over
  // ownership but leaves the connection where it is.
  PlaylistStore store(connection.get(), std::move(*playlists));
  return Database(std::move(connection), std::move(*tracks), std::move(store));
}

// Not defaulted, because a memberwise move runs in declaration order and would replace connection_
// first, while the old statements still belonged to it. A new member that holds statements must be
// assigned before connection_.
Database& Database::operator=(Database&& other) noexcept {
  playlists_ = std::move(other.playlists_);
  tracks_ = std::move(other.tracks_);
  connection_ = std::move(other.connection_);
  return *this;
}

std::expected<void, std::string> Database::addFolder(const std::filesystem::path& folder) {
  const auto text = pathToUtf8(folder);
  if (!text) return std::unexpected(text.error());
  return tracks_.addFolder.bindText(1, *text).run();
}

// Ordered by the stored path text, as the statement sorts them.
std::expected<std::vector<std::filesystem::path>, std::string> Database::folders() {
  return collectPaths(tracks_.folders);
}

// Steps the statement by hand instead of using a collector, so each way out after the step has to
// reset it.
std::expected<std::optional<FileInfo>, std::string> Database::fileState(const std::filesystem::path& path) {
  const auto text = pathToUtf8(path);
  if (!text) return std::unexpected(text.error());
  Statement& statement = tracks_.fileState.bindText(1, *text);
  const auto row = statement.step();
  if (!row) {
    statement.reset();
    return std::unexpected(row.error());
  }
  std::optional<FileInfo> state;
  // Copied out before the reset, since column values can be read only while the statement stands
  // on the row. Columns count from 0, bound parameters from 1.
  if (*row) state = FileInfo{statement.columnInt64(0), statement.columnInt64(1)};
  statement.reset();
  return state;
}

std::expected<StoredFiles, std::string> Database::storedFiles() {
  // The rows in the table's order: reading the table straight through takes a third of the time
  // of a walk of the path index, which looks up each row from there.
  auto statement = connection_->prepare("SELECT id, path, modified, size, missing FROM tracks");
  if (!statement) return std::unexpected(statement.error());
  StoredFiles files;
  for (;;) {
    const auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    files.add(statement->columnText(1), {statement->columnInt64(0),
                                         FileInfo{statement->columnInt64(2), statement->columnInt64(3)},
                                         statement->columnInt64(4) != 0});
  }
  files.finish();
  return files;
}

std::expected<void, std::string> Database::upsertTrack(const std::filesystem::path& path, const FileInfo& file,
                                                       const TrackTags& tags, Analysis analysis) {
  // Both texts are converted before the first write, so a path without a UTF-8 form fails with the
  // database unchanged.
  const auto text = pathToUtf8(path);
  if (!text) return std::unexpected(text.error());
  const auto fileName = pathToUtf8(path.filename());
  if (!fileName) return std::unexpected(fileName.error());
  const TrackKeys keys = foldKeys(tags, *fileName);

  // One statement is atomic by itself in SQLite, so this case needs no savepoint.
  if (analysis == Analysis::keep) return runUpsert(*text, *fileName, file, tags, keys, analysis);

  // Dropping the analysis is two statements. A failed statement does not undo the one before it,
  // not even inside the scan's transaction, so without the savepoint a failed row update would
  // leave the track marked as analysed with its waveform gone, never to be analysed again.
  const auto begun = connection_->exec("SAVEPOINT upsert_track");
  if (!begun) return begun;
  // Finds the waveform by path, so the track's id is not needed; for a path not stored yet it
  // deletes nothing and still succeeds.
  auto written = tracks_.dropWaveform.bindText(1, *text).run();
  if (written) written = runUpsert(*text, *fileName, file, tags, keys, analysis);
  // Within a surrounding transaction the release merely folds the change into it; with none open
  // it commits.
  if (written) return connection_->exec("RELEASE upsert_track");
  // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE must follow it.
  // Earlier changes of a surrounding transaction are kept.
  const auto rolledBack = connection_->exec("ROLLBACK TO upsert_track; RELEASE upsert_track");
  if (rolledBack) return written;
  // Reports both failures, the cause first, as the caller must also learn that the undo did not
  // work.
  return std::unexpected(written.error() + "; " + rolledBack.error());
}

std::expected<void, std::string> Database::runUpsert(const std::string& path, const std::string& fileName,
                                                     const FileInfo& file, const TrackTags& tags,
                                                     const TrackKeys& keys, Analysis analysis) {
  // The numbers are those of ?1 to ?15 in upsertText. The first 14 are the column values; 15 is
  // read only when the path already exists, so for a new track the analysis choice has no effect
  // on the row.
  return tracks_.upsert.bindText(1, path)
      .bindText(2, fileName)
      .bindInt64(3, file.modified)
      .bindInt64(4, file.size)
      .bindText(5, tags.artist)
      .bindText(6, tags.title)
      .bindText(7, tags.album)
      .bindText(8, tags.genre)
      .bindInt64(9, tags.year)
      .bindDouble(10, tags.duration)
      .bindText(11, keys.artist)
      .bindText(12, keys.title)
      .bindText(13, keys.genre)
      .bindText(14, keys.any)
      .bindInt64(15, analysis == Analysis::keep ? 1 : 0)
      .run();
}

std::expected<void, std::string> Database::rereadTrack(const std::filesystem::path& path, const TagReader& tagReader,
                                                       Analysis analysis) {
  // The file's state is taken before its tags. If the file changes in between, the older state is
  // stored, so a later comparison with the file can still see the change; the reverse order could
  // hide it.
  const auto file = fileInfo(path);
  if (!file) return std::unexpected(file.error());
  return upsertTrack(path, *file, tagReader(path), analysis);
}

// Counts missing tracks too; missingCount gives that part alone.
std::expected<std::int64_t, std::string> Database::trackCount() { return scalarCount(tracks_.trackCount); }

std::expected<std::int64_t, std::string> Database::missingCount() { return scalarCount(tracks_.missingCount); }

std::expected<std::optional<std::filesystem::path>, std::string> Database::trackPath(std::int64_t id) {
  return firstPath(tracks_.trackPath.bindInt64(1, id));
}

std::expected<std::filesystem::path, std::string> Database::existingTrackPath(std::int64_t id, std::string_view what) {
  auto path = trackPath(id);
  // Two layers are unwrapped into one: a database failure passes through unchanged, and an absent
  // row becomes an error as well. With id 7 and "set the cue" the message is "cannot set the cue:
  // track 7 is no longer in the library".
  if (!path) return std::unexpected(path.error());
  if (!*path)
    return std::unexpected("cannot " + std::string(what) + ": track " + std::to_string(id) +
                           " is no longer in the library");
  return std::move(**path);
}

// A path that cannot be converted is an error, while a path that is not stored is an empty result.
std::expected<std::optional<std::int64_t>, std::string> Database::trackIdByPath(const std::filesystem::path& path) {
  const auto text = pathToUtf8(path);
  if (!text) return std::unexpected(text.error());
  return firstId(tracks_.trackIdByPath.bindText(1, *text));
}

std::expected<std::optional<api::LibraryTrack>, std::string> Database::track(std::int64_t id) {
  // Shares trackColumns() and readTrackRow with query, so the column list and the row reader have
  // to change together. The statement is prepared for this call and not kept in TrackStatements.
  auto statement =
      connection_->prepare(std::string("SELECT ") + std::string(trackColumns()) + " FROM tracks t WHERE t.id = ?");
  if (!statement) return std::unexpected(statement.error());
  auto rows = collectTracks(statement->bindInt64(1, id), readTrackRow);
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

// The SQL depends on the query and the chosen plan, so it is built and prepared on each call. The
// plan comes first because buildTrackQuery shapes the text by it.
std::expected<std::vector<api::LibraryTrack>, std::string> Database::query(const api::LibraryQuery& query) {
  const auto plan = chooseQueryPlan(*connection_, query);
  if (!plan) return std::unexpected(plan.error());
  const BuiltQuery built = buildTrackQuery(query, trackColumns(), *plan);
  auto statement = connection_->prepare(built.sql);
  if (!statement) return std::unexpected(statement.error());
  // Parameters are bound by position, the id set first if there is one. With a set and two texts
  // they take 1, 2 and 3; without it the texts take 1 and 2. This has to match the order of the
  // placeholders that buildTrackQuery writes.
  int next = 1;
  // The set stays alive in `built` until the rows are read.
  if (built.ids) statement->bindPointer(next++, const_cast<TrackIdSet*>(built.ids.get()), TrackIdSet::pointerType);
  for (const std::string& parameter : built.parameters) statement->bindText(next++, parameter);
  return collectTracks(*statement, readTrackRow);
}

// Includes tracks already marked missing, so that a check can also clear the flag of a file that
// has come back.
std::expected<std::vector<TrackFile>, std::string> Database::trackFiles() {
  return collectTrackFiles(tracks_.trackFiles);
}

std::expected<std::vector<TrackFile>, std::string> Database::trackFilesBut(const TrackIdSet& found) {
  auto statement =
      connection_->prepare("SELECT id, path, missing FROM tracks WHERE missing = 1 OR NOT in_track_ids(id, ?)");
  if (!statement) return std::unexpected(statement.error());
  // The set outlives the statement, which only this call runs.
  statement->bindPointer(1, const_cast<TrackIdSet*>(&found), TrackIdSet::pointerType);
  return collectTrackFiles(*statement);
}

std::expected<void, std::string> Database::setMissing(std::int64_t id, bool missing) {
  // An id without a row changes nothing, which SQLite does not count as an error, so success does
  // not prove that the track exists.
  return tracks_.setMissing.bindInt64(1, missing ? 1 : 0).bindInt64(2, id).run();
}

// Goes by the stored flag and does not look at the disk, so the flags should be current when it is
// called.
std::expected<void, std::string> Database::deleteMissing() { return tracks_.deleteMissing.run(); }

std::expected<void, std::string> Database::setCue(std::int64_t id, std::optional<double> seconds) {
  Statement& statement = tracks_.setCue;
  // The null is bound explicitly because SQLite keeps bound values across a reset; skipping it
  // could write the previous call's cue point to this track.
  if (seconds)
    statement.bindDouble(1, *seconds);
  else
    statement.bindNull(1);
  return statement.bindInt64(2, id).run();
}

std::expected<void, std::string> Database::storeAnalysis(std::int64_t id, std::optional<double> bpm,
                                                         const std::vector<std::uint8_t>& loudness) {
  // The statement sets the analysed flag even when bpm is none, so a track without a detectable
  // tempo still counts as done and unanalyzedTracks no longer returns it.
  Statement& tempo = tracks_.storeTempo;
  if (bpm)
    tempo.bindDouble(1, *bpm);
  else
    tempo.bindNull(1);
  if (auto stored = tempo.bindInt64(2, id).run(); !stored) return stored;
  return tracks_.storeWaveform.bindInt64(1, id).bindBlob(2, loudness).run();
}

std::expected<std::vector<std::uint8_t>, std::string> Database::waveform(std::int64_t id) {
  auto blobs = collectBlobs(tracks_.waveform.bindInt64(1, id));
  if (!blobs) return std::unexpected(blobs.error());
  // An empty stored waveform and no stored waveform look the same to the caller.
  if (blobs->empty()) return std::vector<std::uint8_t>{};
  return std::move(blobs->front());
}

std::expected<bool, std::string> Database::isAnalyzed(std::int64_t id) {
  const auto flags = collectFlags(tracks_.isAnalyzed.bindInt64(1, id));
  if (!flags) return std::unexpected(flags.error());
  // The emptiness test must come first, since front() on an empty collection is undefined.
  return !flags->empty() && flags->front();
}

// Also returns tracks whose analysis an upsert with Analysis::drop has cleared. A missing track is
// left out until setMissing clears its flag.
std::expected<std::vector<TrackFile>, std::string> Database::unanalyzedTracks() {
  return collectTrackFiles(tracks_.unanalyzedTracks);
}

}  // namespace zel::core::library
