#pragma once

// The folder scan: walks the music folders, reads the tags of every new or changed audio file
// into its track row, then marks each track missing or present by whether its file exists.
// Runs on the library's worker thread with the writer Database, in transactions of 100 files.
//
// A rescan of an unchanged library is what a DJ waits for at every start, so an unchanged file
// costs one look at the file system, relative to its open folder, and no query of its own: the
// stored states of the tracks are read in one query before the walk, and the missing check takes
// the files that the walk found as present without looking at them again.

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/database.h"
#include "core/library/track_tags.h"

namespace zel::core::library {

// Compared with the lower-cased extension of a file name, in this order.
inline constexpr std::array<std::string_view, 4> audioExtensions = {".mp3", ".ogg", ".flac", ".wav"};

// Audio files written in one transaction; the hook may commit and reopen it in between.
inline constexpr int scanBatchFiles = 100;

// The scan's progress, read by the status snapshot while the scan adds to it.
struct ScanCounters {
  std::atomic<std::uint64_t>& scannedFiles;  // audio files visited
  std::atomic<std::uint64_t>& updatedFiles;  // audio files read and written
};

// Called after every audio file, inside the scan's open transaction; it may commit it and open
// another (or fail to), the scan goes on with whatever the connection then has open.
using ScanHook = std::function<void()>;

// True when the file name's extension (from its last dot; a name whose only dot is its first
// character has none) is one of audioExtensions, ignoring ASCII case.
bool isAudioFile(const std::filesystem::path& path);

// Brings one file's track row in line with the file: an unchanged file (same modified time and
// size) is neither read nor written; a new or changed one is read and loses its analysis.
std::expected<void, std::string> scanFile(const std::filesystem::path& path, Database& writer,
                                          const TagReader& tagReader, ScanCounters counters);

// What the walk of the folders leaves to the missing check.
struct ScanOutcome {
  std::string firstMessage;                    // empty when none
  std::vector<std::filesystem::path> unlisted; // folders that could not be listed to their end
  std::vector<std::int64_t> present;           // ids of the stored tracks whose files the walk found
};

// Walks every folder recursively (directory links are not followed, folders that may not be
// entered are skipped) and scans each audio file, looking at each once; the stored states of
// the tracks are asked of the database once, before the first folder. A folder that cannot be read is left with
// "cannot read folder <folder>: <reason>" and counted as unlisted; a file that fails is skipped;
// a failed BEGIN or COMMIT of a batch ends the walk at once.
ScanOutcome scanFolders(const std::vector<std::filesystem::path>& folders, Database& writer,
                        const TagReader& tagReader, ScanCounters counters, const std::atomic<bool>& stop,
                        const ScanHook& hook);

// Marks every track missing whose file is not there, and present again when it is. A track whose
// file the walk found (`walked.present`) is there without another look. Any other track is only
// judged when its folder can be listed: a music folder that holds it, or for a track outside them
// (added by a playlist) the folder of its file. A folder that is itself gone or unreadable, as an
// unplugged drive or an unmounted share is, or that the walk could not list (`walked.unlisted`),
// leaves its tracks as they were, so that a removal of the missing tracks cannot take them. A
// file that cannot be looked at for another reason (an I/O error) keeps its flag too.
//
// Changes are written in batches of scanBatchFiles tracks, the write lock taken only for a
// batch that changes something, and the hook is called after every track as in the walk, so
// that the jobs and folder inserts of the user interface never wait for the whole check. The
// flags changed before a failure or a stop are committed. The first message, empty when none.
std::string markMissing(Database& writer, const std::atomic<bool>& stop, const ScanOutcome& walked,
                        const ScanHook& hook);

}  // namespace zel::core::library
