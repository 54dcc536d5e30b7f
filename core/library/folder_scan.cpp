// The folder scan: the audio test, one file, the walk in batches, the missing check.

#include "core/library/folder_scan.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "core/library/file_info.h"
#include "core/library/folder_walk.h"
#include "core/library/path_text.h"
#include "core/library/track_set.h"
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

// Reads the file into its row unless its stored state is the same: an unchanged file is neither
// read nor written.
std::expected<void, std::string> bringInLine(const fs::path& path, const FileInfo& file,
                                             const std::optional<FileInfo>& stored, Database& writer,
                                             const TagReader& tagReader, ScanCounters counters) {
  if (stored && *stored == file) return {};
  if (auto written = writer.upsertTrack(path, file, tagReader(path), Analysis::drop); !written) return written;
  counters.updatedFiles.fetch_add(1);
  return {};
}

// One audio file of the walk, whose state the walk has looked at; a stored track found is
// `present` for the missing check.
std::expected<void, std::string> scanWalkedFile(std::string_view path, const FileInfo& file,
                                                const StoredFiles& stored, Database& writer,
                                                const TagReader& tagReader, ScanCounters counters,
                                                std::vector<std::int64_t>& present) {
  counters.scannedFiles.fetch_add(1);
  const StoredFiles::Track* track = stored.find(path);
  if (track != nullptr) present.push_back(track->id);
  // The stored states were read before the walk, and the jobs run between two files may have
  // changed a row since: a tag edit or a single rescan reads the file again, the removal of the
  // missing tracks deletes rows. No job makes a row's state equal to a file that it does not
  // describe, so an equal state proves the file unchanged, unless the track was missing (and so
  // may be gone now). Every other file is asked of its row as it is now.
  if (track != nullptr && !track->missing && track->file == file) return {};
  const fs::path filePath(path);
  const auto current = writer.fileState(filePath);
  if (!current) return std::unexpected(current.error());
  return bringInLine(filePath, file, *current, writer, tagReader, counters);
}

// What the walk of the folders gathers besides its first message.
struct Walked {
  FirstMessage first;
  std::vector<fs::path> unlisted;
  std::vector<std::int64_t> present;
  int count = 0;  // files in the open batch after its first
};

// The extension rules of path::extension on a file name's bytes: none for a name whose only dot
// is its first character (".mp3"), nor for "." and "..". Bytes that are not UTF-8 never equal an
// extension, so the name needs no conversion.
bool isAudioName(std::string_view name) {
  if (name == "." || name == "..") return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string lower(name.substr(dot));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::find(audioExtensions.begin(), audioExtensions.end(), lower) != audioExtensions.end();
}

// Walks one folder; false when the walk must end (a batch could not be committed or begun).
bool scanFolder(const fs::path& folder, const StoredFiles& stored, Database& writer, const TagReader& tagReader,
                ScanCounters counters, const std::atomic<bool>& stop, const ScanHook& hook, Walked& walked) {
  bool batchFailed = false;
  const std::error_code error = walkFolder(folder, stop, [&](const WalkedEntry& entry) {
    if (!isAudioName(entry.name)) return true;
    // The one look at the file: whether it is a regular file (links followed), and its state.
    const FileLook look = lookAtFile(entry.folderDescriptor, entry.name);
    if (look.type != fs::file_type::regular) return true;
    if (auto batch = nextBatchFile(writer, walked.count); !batch) {
      walked.first.record(batch.error());
      batchFailed = true;
      return false;
    }
    if (auto scanned = scanWalkedFile(entry.path, look.info, stored, writer, tagReader, counters, walked.present);
        !scanned)
      walked.first.record(scanned.error());
    hook();
    return true;
  });
  if (error) {
    walked.first.record(cannotReadFolder(folder, error));
    walked.unlisted.push_back(folder);
  }
  return !batchFailed;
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
  const FileLook look = lookAtFile(path);
  if (look.type == fs::file_type::none) return std::nullopt;
  return look.type != fs::file_type::regular;
}

// The stored tracks whose files the walk found.
TrackIdSet foundTracks(const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return TrackIdSet(1, 0);  // a first id above the last keeps an empty list
  const auto [first, last] = std::minmax_element(ids.begin(), ids.end());
  TrackIdSet found(*first, *last);
  for (const std::int64_t id : ids) found.add(id);
  found.finish();
  return found;
}

}  // namespace

bool isAudioFile(const fs::path& path) {
  const std::string_view native = path.native();
  return isAudioName(native.substr(native.rfind('/') + 1));
}

std::expected<void, std::string> scanFile(const fs::path& path, Database& writer, const TagReader& tagReader,
                                          ScanCounters counters) {
  counters.scannedFiles.fetch_add(1);
  const auto file = fileInfo(path);
  if (!file) return std::unexpected(file.error());
  const auto stored = writer.fileState(path);
  if (!stored) return std::unexpected(stored.error());
  return bringInLine(path, *file, *stored, writer, tagReader, counters);
}

ScanOutcome scanFolders(const std::vector<fs::path>& folders, Database& writer, const TagReader& tagReader,
                        ScanCounters counters, const std::atomic<bool>& stop, const ScanHook& hook) {
  Walked walked;
  const auto outcome = [&] {
    return ScanOutcome{walked.first.text, std::move(walked.unlisted), std::move(walked.present)};
  };
  // Without the stored states every file would count as new: the folders wait for the next scan,
  // and their tracks are judged by the missing check on their own.
  const auto stored = writer.storedFiles();
  if (!stored) {
    walked.first.record(stored.error());
    return outcome();
  }
  for (const fs::path& folder : folders) {
    if (stop) break;
    if (!scanFolder(folder, *stored, writer, tagReader, counters, stop, hook, walked)) return outcome();
  }
  if (writer.connection().inTransaction()) {
    if (auto committed = commitWrite(writer.connection()); !committed) walked.first.record(committed.error());
  }
  return outcome();
}

std::string markMissing(Database& writer, const std::atomic<bool>& stop, const ScanOutcome& walked,
                        const ScanHook& hook) {
  const auto folders = writer.folders();
  if (!folders) return folders.error();
  const TrackIdSet found = foundTracks(walked.present);
  const auto tracks = writer.trackFilesBut(found);
  if (!tracks) return tracks.error();
  ReachableFolders reachable(*folders, walked.unlisted);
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
    // A file the walk has just found is there; only the others are looked at.
    const std::optional<bool> absent = found.contains(track.id)       ? std::optional(false)
                                       : reachable.judges(track.path) ? isAbsent(track.path)
                                                                      : std::nullopt;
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
