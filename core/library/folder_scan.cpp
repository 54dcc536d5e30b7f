// The folder scan: the audio test, one file, the walk in batches, the missing check.

#include "core/library/folder_scan.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "core/api/regular_file.h"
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
                const std::atomic<bool>& stop, const ScanHook& hook, int& count, FirstMessage& first,
                std::vector<fs::path>& unlisted) {
  const auto cannotRead = [&](const std::error_code& error) {
    first.record(cannotReadFolder(folder, error));
    unlisted.push_back(folder);
  };
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
  if (error) {
    cannotRead(error);
    return true;
  }
  for (const fs::recursive_directory_iterator end; walk != end && !stop; walk.increment(error)) {
    if (error) {
      cannotRead(error);
      return true;
    }
    const fs::path& path = walk->path();
    if (!api::isRegularFile(path) || !isAudioFile(path)) continue;
    if (auto batch = nextBatchFile(writer, count); !batch) {
      first.record(batch.error());
      return false;
    }
    if (auto scanned = scanFile(path, writer, tagReader, counters); !scanned) first.record(scanned.error());
    hook();
  }
  // The increment that ended the walk may have failed too.
  if (error) cannotRead(error);
  return true;
}

// Whether a folder's entries can be read now: it exists, is a folder and can be opened.
bool canList(const fs::path& folder) {
  std::error_code error;
  const fs::directory_iterator entries(folder, error);
  return !error;
}

bool isInside(const fs::path& path, const fs::path& folder) {
  const auto [stop, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  // A trailing separator gives an empty last component.
  return stop == folder.end() || (std::next(stop) == folder.end() && stop->empty());
}

// Which tracks the missing check may judge, by the folders that hold them.
class ReachableFolders {
 public:
  ReachableFolders(const std::vector<fs::path>& folders, const std::vector<fs::path>& unlisted) {
    for (const fs::path& folder : folders) {
      const bool listed = std::find(unlisted.begin(), unlisted.end(), folder) == unlisted.end();
      folders_.push_back({folder, listed && canList(folder)});
    }
  }

  // False when a music folder holding the track cannot be listed, or, for a track outside them,
  // the folder of its file.
  bool judges(const fs::path& track) {
    bool inMusicFolder = false;
    for (const auto& [folder, reachable] : folders_) {
      if (!isInside(track, folder)) continue;
      if (!reachable) return false;
      inMusicFolder = true;
    }
    if (inMusicFolder) return true;
    const fs::path parent = track.parent_path();
    const auto known = parents_.find(parent);
    if (known != parents_.end()) return known->second;
    return parents_.emplace(parent, canList(parent)).first->second;
  }

 private:
  std::vector<std::pair<fs::path, bool>> folders_;
  std::map<fs::path, bool> parents_;
};

// The file's state for the missing check: absent when nothing is there or it is no regular file
// (links followed); none when it cannot be told (an I/O error, a folder that may not be read).
std::optional<bool> isAbsent(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return true;
  if (error) return std::nullopt;
  return status.type() != fs::file_type::regular;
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

ScanOutcome scanFolders(const std::vector<fs::path>& folders, Database& writer, const TagReader& tagReader,
                        ScanCounters counters, const std::atomic<bool>& stop, const ScanHook& hook) {
  FirstMessage first;
  std::vector<fs::path> unlisted;
  int count = 0;  // files in the open batch after its first
  for (const fs::path& folder : folders) {
    if (stop) break;
    if (!scanFolder(folder, writer, tagReader, counters, stop, hook, count, first, unlisted))
      return {first.text, unlisted};
  }
  if (writer.connection().inTransaction()) {
    if (auto committed = commitWrite(writer.connection()); !committed) first.record(committed.error());
  }
  return {first.text, unlisted};
}

std::string markMissing(Database& writer, const std::atomic<bool>& stop, const std::vector<fs::path>& unlisted,
                        const ScanHook& hook) {
  const auto folders = writer.folders();
  if (!folders) return folders.error();
  const auto tracks = writer.trackFiles();
  if (!tracks) return tracks.error();
  ReachableFolders reachable(*folders, unlisted);
  DatabaseConnection& connection = writer.connection();
  FirstMessage first;
  std::size_t checked = 0;
  for (const TrackFile& track : *tracks) {
    if (stop) break;
    // The hook may have committed the batch; the connection says whether one is open.
    if (++checked % scanBatchFiles == 0 && connection.inTransaction()) {
      if (auto committed = commitWrite(connection); !committed) {
        first.record(committed.error());
        return first.text;
      }
    }
    const std::optional<bool> absent = reachable.judges(track.path) ? isAbsent(track.path) : std::nullopt;
    if (absent && *absent != track.missing) {
      if (!connection.inTransaction()) {
        if (auto begun = beginWrite(connection); !begun) {
          first.record(begun.error());
          return first.text;
        }
      }
      if (auto marked = writer.setMissing(track.id, *absent); !marked) {
        first.record(marked.error());
        break;
      }
    }
    hook();
  }
  if (connection.inTransaction()) {
    if (auto committed = commitWrite(connection); !committed) first.record(committed.error());
  }
  return first.text;
}

}  // namespace zel::core::library
