#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/api/playlist_import.h"

namespace zel::core::api {

// What the library is doing, copied under its locks; the user interface reads it every frame.
// Views query again when `revision` changes.
struct LibraryStatus {
  bool scanning = false;             // a scan runs or is requested
  std::uint64_t scannedFiles = 0;    // audio files the running (or last) scan visited
  std::uint64_t updatedFiles = 0;    // audio files the running (or last) scan read and wrote
  std::int64_t trackCount = 0;       // track rows
  std::int64_t missingCount = 0;     // track rows whose file was not found at the last check
  std::uint64_t pendingJobs = 0;     // queued changes, plus 1 while one runs
  std::uint64_t pendingAnalyses = 0; // queued analyses, plus 1 while one runs
  std::uint64_t revision = 0;        // grows by 1 with every successful change and every finished scan
  std::string scanError;             // the first message of the last scan; empty when it had none
  std::string lastError;             // the message of the last failed change; emptied by the next success
  std::optional<PlaylistImport> lastImport;  // the last successful M3U import; never cleared once set
};

}  // namespace zel::core::api
