// The folder scan: the audio test, one file, the walk in batches, the missing check.

#include "core/library/folder_scan.h"

#include <system_error>

#include "core/library/file_info.h"
#include "core/library/path_text.h"
#include "core/library/write_transaction.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;

// Keeps the first message of a scan; later ones are dropped.
struct FirstMessage {
  std::string text;

  void record(const std::string& message) {
    if (text.empty()) text = message;
  }
};

std::string cannotReadFolder(const fs::path& folder, const std::error_code& error) {
  return "cannot read folder " + displayPath(folder) + ": " + error.message();
}

bool isRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && !error;
}

// The batch around each audio file: commits after 100 files and opens the next batch; the walk
// ends when this fails. `count` is the scan's count of files in the open batch after its first,
// which the hook's commits do not reset. The hook may have left no batch open (its BEGIN failed),
// so the connection, not a flag of the scan's, says whether one is open.
std::expected<void, std::string> nextBatchFile(Database& writer, int& count) {
  DatabaseConnection& connection = writer.connection();
  if (connection.inTransaction() && ++count >= scanBatchFiles) {
    if (auto committed = commitWrite(connection); !committed) return committed;
  }
  if (connection.inTransaction()) return {};
  count = 0;
  return beginWrite(connection);
}

// Walks one folder; false when the walk must end (a batch could not be committed or begun).
bool scanFolder(const fs::path& folder, Database& writer, const TagReader& tagReader, ScanCounters counters,
                const std::atomic<bool>& stop, const ScanHook& hook, int& count, FirstMessage& first) {
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
  if (error) {
    first.record(cannotReadFolder(folder, error));
    return true;
  }
  for (const fs::recursive_directory_iterator end; walk != end && !stop; walk.increment(error)) {
    if (error) {
      first.record(cannotReadFolder(folder, error));
      return true;
    }
    const fs::path& path = walk->path();
    if (!isRegularFile(path) || !isAudioFile(path)) continue;
    if (auto batch = nextBatchFile(writer, count); !batch) {
      first.record(batch.error());
      return false;
    }
    if (auto scanned = scanFile(path, writer, tagReader, counters); !scanned) first.record(scanned.error());
    hook();
  }
  // The increment that ended the walk may have failed too.
  if (error) first.record(cannotReadFolder(folder, error));
  return true;
}

}  // namespace

bool isAudioFile(const fs::path& path) {
  // extension() has none for a name whose only dot is its first character (".mp3").
  const auto extension = pathToUtf8(path.filename().extension());
  if (!extension) return false;
  std::string lower = *extension;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const std::string_view audio : audioExtensions)
    if (lower == audio) return true;
  return false;
}

std::expected<void, std::string> scanFile(const fs::path& path, Database& writer, const TagReader& tagReader,
                                          ScanCounters counters) {
  counters.scannedFiles.fetch_add(1);
  const auto file = fileInfo(path);
  if (!file) return std::unexpected(file.error());
  const auto stored = writer.fileState(path);
  if (!stored) return std::unexpected(stored.error());
  if (*stored && (*stored)->modified == file->modified && (*stored)->size == file->size) return {};
  if (auto written = writer.upsertTrack(path, *file, tagReader(path), Analysis::drop); !written) return written;
  counters.updatedFiles.fetch_add(1);
  return {};
}

std::string scanFolders(const std::vector<fs::path>& folders, Database& writer, const TagReader& tagReader,
                        ScanCounters counters, const std::atomic<bool>& stop, const ScanHook& hook) {
  FirstMessage first;
  int count = 0;  // files in the open batch after its first
  for (const fs::path& folder : folders) {
    if (stop) break;
    if (!scanFolder(folder, writer, tagReader, counters, stop, hook, count, first)) return first.text;
  }
  if (writer.connection().inTransaction()) {
    if (auto committed = commitWrite(writer.connection()); !committed) first.record(committed.error());
  }
  return first.text;
}

std::string markMissing(Database& writer, const std::atomic<bool>& stop) {
  const auto tracks = writer.trackFiles();
  if (!tracks) return tracks.error();
  if (auto begun = beginWrite(writer.connection()); !begun) return begun.error();
  FirstMessage first;
  for (const TrackFile& track : *tracks) {
    if (stop) break;
    const bool absent = !isRegularFile(track.path);
    if (track.missing == absent) continue;
    if (auto marked = writer.setMissing(track.id, absent); !marked) {
      first.record(marked.error());
      break;
    }
  }
  if (auto committed = commitWrite(writer.connection()); !committed) first.record(committed.error());
  return first.text;
}

}  // namespace zel::core::library
