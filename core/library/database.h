#pragma once

// One open connection to the library database with its prepared statements. The library service
// opens two on the same file: a reader for the user-interface thread and a writer for its worker
// thread. A Database is used by one thread only.
//
// Every operation binds all parameters of its statement, runs it and leaves it reset; failures
// are the connection layer's messages, unchanged. Paths are stored as their UTF-8 text and
// compared as exact text; a path with no UTF-8 form fails with the conversion's message.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library_query.h"
#include "core/api/library_track.h"
#include "core/library/database_connection.h"
#include "core/library/file_info.h"
#include "core/library/fold_text.h"
#include "core/library/playlist_store.h"
#include "core/library/statement.h"
#include "core/library/stored_files.h"
#include "core/library/track_file.h"
#include "core/library/track_set.h"
#include "core/library/track_tags.h"

namespace zel::core::library {

// The track statements, prepared once per connection, in the order they are prepared.
struct TrackStatements {
  Statement addFolder;
  Statement folders;
  Statement fileState;
  Statement upsert;
  Statement trackCount;
  Statement trackPath;
  Statement trackFiles;
  Statement setMissing;
  Statement missingCount;
  Statement deleteMissing;
  Statement trackIdByPath;
  Statement setCue;
  Statement storeTempo;
  Statement storeWaveform;
  Statement dropWaveform;
  Statement waveform;
  Statement isAnalyzed;
  Statement unanalyzedTracks;
};

// Whether an upsert keeps the tempo, the analysed flag and the waveform of a known track.
enum class Analysis : bool { drop = false, keep = true };

class Database {
 public:
  // Opens the connection, checks (or creates) the schema, switches to write-ahead logging and
  // prepares every statement; the first message on failure, with nothing left open.
  static std::expected<Database, std::string> open(const std::filesystem::path& path);

  Database(Database&&) noexcept = default;
  // Finalizes this record's statements before it closes its connection, as destruction does.
  Database& operator=(Database&& other) noexcept;
  ~Database() = default;

  // For transaction control by the scan and the M3U import.
  DatabaseConnection& connection() { return *connection_; }
  PlaylistStore& playlists() { return playlists_; }

  // Folders. An existing folder is ignored.
  std::expected<void, std::string> addFolder(const std::filesystem::path& folder);
  std::expected<std::vector<std::filesystem::path>, std::string> folders();

  // The stored state of the file's track row; none when the path is not stored.
  std::expected<std::optional<FileInfo>, std::string> fileState(const std::filesystem::path& path);
  // The stored state of every track, in one query.
  std::expected<StoredFiles, std::string> storedFiles();
  // Inserts the track, or updates the row of its path keeping id, missing flag and cue point.
  // One change: on failure the row and its waveform stay as they were.
  std::expected<void, std::string> upsertTrack(const std::filesystem::path& path, const FileInfo& file,
                                               const TrackTags& tags, Analysis analysis);
  // Reads the file's state and tags again and upserts it.
  std::expected<void, std::string> rereadTrack(const std::filesystem::path& path, const TagReader& tagReader,
                                               Analysis analysis);

  std::expected<std::int64_t, std::string> trackCount();
  std::expected<std::int64_t, std::string> missingCount();
  std::expected<std::optional<std::filesystem::path>, std::string> trackPath(std::int64_t id);
  // The track's path, or "cannot <what>: track <id> is no longer in the library".
  std::expected<std::filesystem::path, std::string> existingTrackPath(std::int64_t id, std::string_view what);
  std::expected<std::optional<std::int64_t>, std::string> trackIdByPath(const std::filesystem::path& path);
  std::expected<std::optional<api::LibraryTrack>, std::string> track(std::int64_t id);
  std::expected<std::vector<api::LibraryTrack>, std::string> query(const api::LibraryQuery& query);

  // The missing check.
  std::expected<std::vector<TrackFile>, std::string> trackFiles();
  // The tracks that are not in `found`, and the missing ones: all but the present tracks whose
  // files a scan has just found, which need neither a look nor a change.
  std::expected<std::vector<TrackFile>, std::string> trackFilesBut(const TrackIdSet& found);
  std::expected<void, std::string> setMissing(std::int64_t id, bool missing);
  // Removes the missing tracks with their waveforms and playlist entries.
  std::expected<void, std::string> deleteMissing();

  // none clears the cue point.
  std::expected<void, std::string> setCue(std::int64_t id, std::optional<double> seconds);

  // Analysis. The tempo and the flag are written first and stay if the waveform then fails.
  std::expected<void, std::string> storeAnalysis(std::int64_t id, std::optional<double> bpm,
                                                 const std::vector<std::uint8_t>& loudness);
  // No bytes when the track has no waveform.
  std::expected<std::vector<std::uint8_t>, std::string> waveform(std::int64_t id);
  // false when the track is not stored.
  std::expected<bool, std::string> isAnalyzed(std::int64_t id);
  // The tracks neither analysed nor missing.
  std::expected<std::vector<TrackFile>, std::string> unanalyzedTracks();

 private:
  std::expected<void, std::string> runUpsert(const std::string& path, const std::string& fileName,
                                             const FileInfo& file, const TrackTags& tags, const TrackKeys& keys,
                                             Analysis analysis);

  Database(std::unique_ptr<DatabaseConnection> connection, TrackStatements tracks, PlaylistStore playlists)
      : connection_(std::move(connection)), tracks_(std::move(tracks)), playlists_(std::move(playlists)) {}

  // Declared in this order so that the statements are finalized before the connection closes.
  // The connection has a cell of its own so that its address, which the playlist store keeps,
  // stays fixed when the Database is moved.
  std::unique_ptr<DatabaseConnection> connection_;
  TrackStatements tracks_;
  PlaylistStore playlists_;
};

// The first row's column 0 as a count, 0 when there is no row.
std::expected<std::int64_t, std::string> scalarCount(Statement& statement);

}  // namespace zel::core::library
