#pragma once

// The one object behind the Library and Playlists interfaces.
//
// Threads and what each may touch:
// - the calling thread (the user-interface thread): every interface operation, with the reader
//   Database; it writes only the folder that addFolder inserts;
// - the worker thread: jobs and scans, with the writer Database;
// - the analysis thread: decodes and analyses, never touches the database, and hands each result
//   to the worker as a job.
// No thread holds the worker mutex across database or file work, so status() never waits behind
// a job, a scan or an analysis. Lock order: the worker mutex before the analysis mutex.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/api/library.h"
#include "core/api/playlists.h"
#include "core/library/analysis_queue.h"
#include "core/library/database.h"
#include "core/library/track_tags.h"

namespace zel::core::library {

class LibraryService final : public api::Library, public api::Playlists {
 public:
  // A queued change, run on the worker thread: success or a one-line message.
  using Job = std::function<std::expected<void, std::string>()>;

  // Creates the database's folder when missing and opens the service with the real tag
  // functions; "cannot create <folder>: <reason>" or the database's message.
  static std::expected<std::unique_ptr<LibraryService>, std::string> open(const std::filesystem::path& databasePath);
  // The same with given tag functions.
  static std::expected<std::unique_ptr<LibraryService>, std::string> openWith(
      const std::filesystem::path& databasePath, TagReader tagReader, TagWriter tagWriter);

  // Stops the scan at its next file and the analysis at its next block (storing nothing for it),
  // runs the jobs still queued, then ends both threads.
  ~LibraryService() override;

  LibraryService(const LibraryService&) = delete;
  LibraryService& operator=(const LibraryService&) = delete;

  // Library
  std::expected<void, std::string> addFolder(const std::filesystem::path& folder) override;
  void rescan() override;
  void updateTags(api::TrackId trackId, api::LibraryTagChange change) override;
  void setCuePoint(api::TrackId trackId, std::optional<double> seconds) override;
  void analyze(api::TrackId trackId) override;
  void analyzeAll() override;
  void rescanTrack(api::TrackId trackId) override;
  std::vector<std::uint8_t> waveform(api::TrackId trackId) override;
  void removeMissing() override;
  api::Playlists& playlists() override { return *this; }
  std::vector<std::filesystem::path> folders() override;
  api::LibraryStatus status() override;
  std::expected<std::vector<api::LibraryTrack>, std::string> query(const api::LibraryQuery& query) override;
  std::optional<api::LibraryTrack> track(api::TrackId trackId) override;

  // Playlists
  std::expected<std::vector<api::PlaylistInfo>, std::string> list() override;
  std::expected<std::vector<api::LibraryTrack>, std::string> tracks(std::int64_t playlistId) override;
  void create(std::string name) override;
  void rename(std::int64_t playlistId, std::string name) override;
  void remove(std::int64_t playlistId) override;
  void add(std::int64_t playlistId, std::vector<api::TrackId> trackIds) override;
  void removeEntry(std::int64_t playlistId, std::uint64_t index) override;
  void moveEntry(std::int64_t playlistId, std::uint64_t from, std::uint64_t to) override;
  void importM3u(std::filesystem::path path) override;
  void exportM3u(std::int64_t playlistId, std::filesystem::path path) override;

 private:
  // Changes a playlist's entry list in place; false when it changed nothing.
  using EntryEdit = std::function<bool(std::vector<std::int64_t>&)>;

  LibraryService(Database reader, Database writer, TagReader tagReader, TagWriter tagWriter);

  void post(Job job);
  void reportReadFailure(const std::string& message);
  // The value of a synchronous read, or an empty one with the failure reported.
  template <typename T>
  T valueOrReported(std::expected<T, std::string> read);
  void changeEntries(std::int64_t playlistId, EntryEdit edit);
  void requestScan();

  // Worker thread.
  void workerLoop();
  void runJobs();
  void refreshCounts();
  void scan();
  void interleaveJobs();
  std::expected<void, std::string> updateTagsJob(std::int64_t trackId, const api::LibraryTagChange& change);
  std::expected<void, std::string> rescanTrackJob(std::int64_t trackId);
  std::expected<void, std::string> analyzeAllJob();
  std::expected<void, std::string> importM3uJob(const std::filesystem::path& path);
  std::expected<void, std::string> storeAnalysisJob(const AnalysisJob& job, const FileInfo& file,
                                                    const std::optional<double>& bpm,
                                                    const std::vector<std::uint8_t>& waveform);

  // Analysis thread, and the queue that the other threads fill.
  void analysisLoop();
  void enqueueAnalysis(AnalysisJob job, bool front);

  Database reader_;  // calling thread only
  Database writer_;  // worker thread only
  TagReader tagReader_;
  TagWriter tagWriter_;
  // Written by the scan without a lock, read by status().
  std::atomic<std::uint64_t> scannedFiles_{0};
  std::atomic<std::uint64_t> updatedFiles_{0};
  std::atomic<bool> stop_{false};

  std::mutex workerMutex_;
  std::condition_variable workerWake_;
  // Guarded by workerMutex_.
  bool scanRequested_ = false;
  bool scanning_ = false;
  std::int64_t trackCount_ = 0;
  std::int64_t missingCount_ = 0;
  std::deque<Job> jobs_;
  bool jobRunning_ = false;
  int folderInserts_ = 0;  // addFolder calls waiting for the write lock; the scan yields it to them
  std::uint64_t revision_ = 0;
  std::string scanError_;
  std::string lastError_;
  std::optional<api::PlaylistImport> lastImport_;

  std::mutex analysisMutex_;
  std::condition_variable analysisWake_;
  AnalysisQueue analysisQueue_;  // guarded by analysisMutex_

  // Started last, in this order, once every member above exists.
  std::thread worker_;
  std::thread analysis_;
};

}  // namespace zel::core::library
