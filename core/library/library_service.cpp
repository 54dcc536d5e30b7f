// The library service.
//
// Sections: opening and shut-down; synchronous operations (calling thread); queued changes;
// the worker thread (jobs, scan); the analysis thread; the status snapshot.

#include "core/library/library_service.h"

#include <system_error>
#include <utility>

#include "core/library/folder_scan.h"
#include "core/library/m3u_file.h"
#include "core/library/path_text.h"
#include "core/library/track_analysis.h"
#include "core/library/write_transaction.h"

namespace zel::core::library {
namespace {

constexpr std::uint32_t analysisRate = 44100;  // Hz

// Keeps the first message of several steps.
void keepFirst(std::string& first, const std::string& message) {
  if (first.empty()) first = message;
}

}  // namespace

// ---- Opening and shut-down ----

std::expected<std::unique_ptr<LibraryService>, std::string> LibraryService::open(
    const std::filesystem::path& databasePath) {
  const std::filesystem::path folder = databasePath.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return std::unexpected("cannot create " + displayPath(folder) + ": " + error.message());
  }
  return openWith(databasePath, readTags, writeTags);
}

std::expected<std::unique_ptr<LibraryService>, std::string> LibraryService::openWith(
    const std::filesystem::path& databasePath, TagReader tagReader, TagWriter tagWriter) {
  // The reader first: it creates the schema of a new file.
  auto reader = Database::open(databasePath);
  if (!reader) return std::unexpected(reader.error());
  auto writer = Database::open(databasePath);
  if (!writer) return std::unexpected(writer.error());
  return std::unique_ptr<LibraryService>(
      new LibraryService(std::move(*reader), std::move(*writer), std::move(tagReader), std::move(tagWriter)));
}

LibraryService::LibraryService(Database reader, Database writer, TagReader tagReader, TagWriter tagWriter)
    : reader_(std::move(reader)),
      writer_(std::move(writer)),
      tagReader_(std::move(tagReader)),
      tagWriter_(std::move(tagWriter)) {
  // No thread runs yet, so the counts need no lock; a failed read leaves 0.
  trackCount_ = reader_.trackCount().value_or(0);
  missingCount_ = reader_.missingCount().value_or(0);
  worker_ = std::thread([this] { workerLoop(); });
  analysis_ = std::thread([this] { analysisLoop(); });
}

LibraryService::~LibraryService() {
  stop_ = true;
  {
    std::lock_guard lock(workerMutex_);
    scanRequested_ = false;
  }
  workerWake_.notify_all();
  // Taking the mutex once orders the stop before the analysis thread's next look at it, so the
  // wake below cannot be lost between its check and its wait.
  { std::lock_guard lock(analysisMutex_); }
  analysisWake_.notify_all();
  analysis_.join();
  worker_.join();
}

// ---- Synchronous operations (calling thread, reader Database) ----

std::expected<void, std::string> LibraryService::addFolder(const std::filesystem::path& folder) {
  const std::string notAFolder = "not a folder: " + displayPath(folder);
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
  if (error) return std::unexpected(notAFolder);
  if (!std::filesystem::is_directory(canonical, error) || error) return std::unexpected(notAFolder);
  // The scan holds the write lock for a batch of files at a time and begins the next batch at
  // once; told that an insert waits, it commits after its current file and lets the insert in.
  {
    std::lock_guard lock(workerMutex_);
    ++folderInserts_;
  }
  const auto added = reader_.addFolder(canonical);
  {
    std::lock_guard lock(workerMutex_);
    --folderInserts_;
  }
  workerWake_.notify_all();
  if (!added) return added;
  requestScan();
  return {};
}

void LibraryService::rescan() { requestScan(); }

void LibraryService::requestScan() {
  {
    std::lock_guard lock(workerMutex_);
    scanRequested_ = true;
  }
  workerWake_.notify_all();
}

// The synchronous reads return nothing on a failure, which the caller cannot tell from an empty
// result; the message goes to lastError like a failed job's.
void LibraryService::reportReadFailure(const std::string& message) {
  std::lock_guard lock(workerMutex_);
  lastError_ = message;
}

template <typename T>
T LibraryService::valueOrReported(std::expected<T, std::string> read) {
  if (read) return std::move(*read);
  reportReadFailure(read.error());
  return T{};
}

// The track ids of the interface are the rows' ids, which the stores below take as numbers.

void LibraryService::analyze(api::TrackId track) {
  const std::int64_t trackId = api::toNumber(track);
  const auto analyzed = reader_.isAnalyzed(trackId);
  if (!analyzed) return reportReadFailure(analyzed.error());
  if (*analyzed) return;
  auto path = reader_.trackPath(trackId);
  if (!path) return reportReadFailure(path.error());
  if (!*path) return;
  enqueueAnalysis({trackId, std::move(**path)}, true);
}

std::vector<std::uint8_t> LibraryService::waveform(api::TrackId trackId) {
  return valueOrReported(reader_.waveform(api::toNumber(trackId)));
}

std::vector<std::filesystem::path> LibraryService::folders() {
  return valueOrReported(reader_.folders());
}

std::expected<std::vector<api::LibraryTrack>, std::string> LibraryService::query(const api::LibraryQuery& query) {
  return reader_.query(query);
}

std::optional<api::LibraryTrack> LibraryService::track(api::TrackId trackId) {
  return valueOrReported(reader_.track(api::toNumber(trackId)));
}

std::expected<std::vector<api::PlaylistInfo>, std::string> LibraryService::list() { return reader_.playlists().list(); }

std::expected<std::vector<api::LibraryTrack>, std::string> LibraryService::tracks(std::int64_t playlistId) {
  return reader_.playlists().tracks(playlistId);
}

// ---- Queued changes ----

void LibraryService::post(Job job) {
  {
    std::lock_guard lock(workerMutex_);
    jobs_.push_back(std::move(job));
  }
  workerWake_.notify_all();
}

void LibraryService::updateTags(api::TrackId track, api::LibraryTagChange change) {
  post([this, trackId = api::toNumber(track), change = std::move(change)] {
    return updateTagsJob(trackId, change);
  });
}

void LibraryService::setCuePoint(api::TrackId track, std::optional<double> seconds) {
  // A track removed meanwhile updates no row: nothing happens.
  post([this, trackId = api::toNumber(track), seconds] {
    return writer_.setCue(trackId, seconds);
  });
}

void LibraryService::rescanTrack(api::TrackId track) {
  post([this, trackId = api::toNumber(track)] { return rescanTrackJob(trackId); });
}

void LibraryService::removeMissing() {
  post([this] { return writer_.deleteMissing(); });
}

// Reading every unanalysed track of a library of 100,000 takes some 40 ms, more than a frame of
// the interface that asks: the worker reads them.
void LibraryService::analyzeAll() {
  post([this] { return analyzeAllJob(); });
}

void LibraryService::create(std::string name) {
  post([this, name = std::move(name)]() -> std::expected<void, std::string> {
    PlaylistStore& store = writer_.playlists();
    if (auto free = store.checkNameFree(name, std::nullopt); !free) return free;
    const auto inserted = store.insert(name);
    if (!inserted) return std::unexpected(inserted.error());
    return {};
  });
}

void LibraryService::rename(std::int64_t playlistId, std::string name) {
  post([this, playlistId, name = std::move(name)]() -> std::expected<void, std::string> {
    PlaylistStore& store = writer_.playlists();
    if (auto free = store.checkNameFree(name, playlistId); !free) return free;
    return store.rename(playlistId, name);
  });
}

void LibraryService::remove(std::int64_t playlistId) {
  post([this, playlistId] { return writer_.playlists().erase(playlistId); });
}

void LibraryService::changeEntries(std::int64_t playlistId, EntryEdit edit) {
  post([this, playlistId, edit = std::move(edit)]() -> std::expected<void, std::string> {
    auto entries = writer_.playlists().entries(playlistId);
    if (!entries) return std::unexpected(entries.error());
    if (!edit(*entries)) return {};
    return writer_.playlists().setEntries(playlistId, *entries);
  });
}

void LibraryService::add(std::int64_t playlistId, std::vector<api::TrackId> trackIds) {
  changeEntries(playlistId, [this, trackIds = std::move(trackIds)](std::vector<std::int64_t>& entries) {
    // A track removed while the job waited is left out instead of failing the whole edit on its
    // foreign key. The edit runs on the worker, so the lookup cannot race with a removal.
    bool added = false;
    for (const api::TrackId track : trackIds) {
      const std::int64_t id = api::toNumber(track);
      const auto path = writer_.trackPath(id);
      if (path && !*path) continue;
      entries.push_back(id);  // a failed lookup keeps the id: the write then reports the failure
      added = true;
    }
    return added;
  });
}

void LibraryService::removeEntry(std::int64_t playlistId, std::uint64_t index) {
  changeEntries(playlistId, [index](std::vector<std::int64_t>& entries) {
    if (index >= entries.size()) return false;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  });
}

void LibraryService::moveEntry(std::int64_t playlistId, std::uint64_t from, std::uint64_t to) {
  changeEntries(playlistId, [from, to](std::vector<std::int64_t>& entries) {
    if (from >= entries.size() || to >= entries.size() || from == to) return false;
    const std::int64_t moved = entries[from];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), moved);
    return true;
  });
}

void LibraryService::importM3u(std::filesystem::path path) {
  post([this, path = std::move(path)] { return importM3uJob(path); });
}

void LibraryService::exportM3u(std::int64_t playlistId, std::filesystem::path path) {
  post([this, playlistId, path = std::move(path)] { return exportM3uFile(playlistId, path, writer_.playlists()); });
}

// ---- Worker thread (writer Database) ----

std::expected<void, std::string> LibraryService::updateTagsJob(std::int64_t trackId,
                                                               const api::LibraryTagChange& change) {
  const auto path = writer_.existingTrackPath(trackId, "write tags");
  if (!path) return std::unexpected(path.error());
  if (auto written = tagWriter_(*path, change); !written) return written;
  return writer_.rereadTrack(*path, tagReader_, Analysis::keep);
}

std::expected<void, std::string> LibraryService::rescanTrackJob(std::int64_t trackId) {
  auto path = writer_.existingTrackPath(trackId, "scan again");
  if (!path) return std::unexpected(path.error());
  if (auto read = writer_.rereadTrack(*path, tagReader_, Analysis::drop); !read) return read;
  enqueueAnalysis({trackId, std::move(*path)}, true);
  return {};
}

std::expected<void, std::string> LibraryService::analyzeAllJob() {
  auto tracks = writer_.unanalyzedTracks();
  if (!tracks) return std::unexpected(tracks.error());
  // One track at a time under the analysis mutex, so that status() never waits for the batch.
  for (TrackFile& track : *tracks) enqueueAnalysis({track.id, std::move(track.path)}, false);
  return {};
}

std::expected<void, std::string> LibraryService::importM3uJob(const std::filesystem::path& path) {
  auto imported = importM3uFile(path, writer_, writer_.playlists(), tagReader_);
  if (!imported) return std::unexpected(imported.error());
  std::lock_guard lock(workerMutex_);
  lastImport_ = std::move(*imported);
  return {};
}

std::expected<void, std::string> LibraryService::storeAnalysisJob(const AnalysisJob& job, const FileInfo& file,
                                                                  const std::optional<double>& bpm,
                                                                  const std::vector<std::uint8_t>& waveform) {
  // A track removed while it was analysed (or whose id now names another file), or whose file a
  // scan has read again since (the analysis is of the file before), keeps nothing: the job does
  // nothing and reports nothing.
  const auto path = writer_.trackPath(job.trackId);
  if (!path) return std::unexpected(path.error());
  if (!*path || **path != job.path) return {};
  const auto state = writer_.fileState(job.path);
  if (!state) return std::unexpected(state.error());
  if (*state != file) return {};
  // The tempo and the waveform are stored together, so a failure leaves the track unanalysed
  // and offered again instead of analysed without its waveform.
  DatabaseConnection& connection = writer_.connection();
  if (auto begun = beginWrite(connection); !begun) return begun;
  auto stored = writer_.storeAnalysis(job.trackId, bpm, waveform);
  if (!stored) {
    const auto rolledBack = connection.exec("ROLLBACK");
    if (rolledBack) return stored;
    return std::unexpected(stored.error() + "; " + rolledBack.error());
  }
  return commitWrite(connection);
}

void LibraryService::workerLoop() {
  std::unique_lock lock(workerMutex_);
  for (;;) {
    workerWake_.wait(lock, [&] { return scanRequested_ || !jobs_.empty() || stop_; });
    const bool scanDue = scanRequested_ && !stop_;
    scanRequested_ = false;
    if (scanDue) {
      scanning_ = true;
      scanError_.clear();
    }
    lock.unlock();
    runJobs();
    if (stop_) return;
    if (scanDue) scan();
    lock.lock();
  }
}

void LibraryService::runJobs() {
  std::unique_lock lock(workerMutex_);
  while (!jobs_.empty()) {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    jobRunning_ = true;
    lock.unlock();

    auto result = job();
    // A failed COMMIT (or a job that forgot one) must not leave later jobs running inside a
    // transaction that never commits.
    if (auto closed = rollBackLeftTransaction(writer_.connection()); !closed && result)
      result = std::unexpected(closed.error());
    if (result) refreshCounts();

    lock.lock();
    jobRunning_ = false;
    if (result) {
      lastError_.clear();
      ++revision_;
    } else {
      lastError_ = result.error();
    }
    // The job and its result are destroyed without the lock.
    lock.unlock();
    job = nullptr;
    result = {};
    lock.lock();
  }
}

void LibraryService::refreshCounts() {
  const auto tracks = writer_.trackCount();
  const auto missing = writer_.missingCount();
  std::lock_guard lock(workerMutex_);
  if (tracks) trackCount_ = *tracks;
  if (missing) missingCount_ = *missing;
}

void LibraryService::scan() {
  scannedFiles_.exchange(0);
  updatedFiles_.exchange(0);
  const ScanHook hook = [this] { interleaveJobs(); };
  ScanOutcome walked;
  if (const auto listed = writer_.folders(); listed) {
    walked = scanFolders(*listed, writer_, tagReader_, ScanCounters{scannedFiles_, updatedFiles_}, stop_, hook);
  } else {
    walked.firstMessage = listed.error();
  }
  std::string first = walked.firstMessage;
  keepFirst(first, markMissing(writer_, stop_, walked, hook));
  if (auto closed = rollBackLeftTransaction(writer_.connection()); !closed) keepFirst(first, closed.error());
  refreshCounts();
  std::lock_guard lock(workerMutex_);
  scanning_ = false;
  scanError_ = first;
  ++revision_;
}

void LibraryService::interleaveJobs() {
  bool insertWaits = false;
  {
    std::lock_guard lock(workerMutex_);
    insertWaits = folderInserts_ > 0;
    if (jobs_.empty() && !insertWaits) return;
  }
  // The files scanned so far become visible before the jobs run, so a view that queries again
  // after a job already sees them.
  DatabaseConnection& connection = writer_.connection();
  const bool batchOpen = connection.inTransaction();
  std::expected<void, std::string> outcome;
  if (batchOpen) outcome = commitWrite(connection);
  runJobs();
  if (insertWaits) {
    // The insert gets the lock at its next busy retry; only its own statement runs then.
    std::unique_lock lock(workerMutex_);
    workerWake_.wait(lock, [&] { return folderInserts_ == 0 || stop_; });
  }
  if (batchOpen && outcome) outcome = beginWrite(connection);
  if (outcome) return;
  std::lock_guard lock(workerMutex_);
  lastError_ = outcome.error();
}

// ---- Analysis thread ----

void LibraryService::enqueueAnalysis(AnalysisJob job, bool front) {
  bool wake = false;
  {
    std::lock_guard lock(analysisMutex_);
    wake = analysisQueue_.enqueue(std::move(job), front);
  }
  if (wake) analysisWake_.notify_all();
}

void LibraryService::analysisLoop() {
  std::unique_lock lock(analysisMutex_);
  for (;;) {
    analysisWake_.wait(lock, [&] { return !analysisQueue_.empty() || stop_; });
    if (stop_) return;
    AnalysisJob job = analysisQueue_.take();
    lock.unlock();

    auto analysed = analyzeFile(job.path, analysisRate, stop_);
    // Posted without the analysis mutex: the worker mutex is never taken while holding it. A file
    // that could not be read gives nothing to store: the track stays unanalysed, to be analysed
    // again once its file is back.
    if (analysed) {
      post([this, job, analysed = std::move(*analysed)] {
        return storeAnalysisJob(job, analysed.file, analysed.result.bpm, analysed.result.waveform);
      });
    }

    lock.lock();
    analysisQueue_.finish();
  }
}

// ---- Status snapshot ----

api::LibraryStatus LibraryService::status() {
  api::LibraryStatus status;
  std::lock_guard lock(workerMutex_);
  status.scanning = scanning_ || scanRequested_;
  status.scannedFiles = scannedFiles_.load();
  status.updatedFiles = updatedFiles_.load();
  status.trackCount = trackCount_;
  status.missingCount = missingCount_;
  status.pendingJobs = jobs_.size() + (jobRunning_ ? 1 : 0);
  {
    std::lock_guard analysisLock(analysisMutex_);
    status.pendingAnalyses = analysisQueue_.size() + (analysisQueue_.analyzing() ? 1 : 0);
  }
  status.revision = revision_;
  status.scanError = scanError_;
  status.lastError = lastError_;
  status.lastImport = lastImport_;
  return status;
}

}  // namespace zel::core::library
