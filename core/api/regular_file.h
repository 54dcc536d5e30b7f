#pragma once

#include <filesystem>
#include <system_error>

namespace zel::core::api {

// Whether a regular file stands at `path`, links followed: only such a file is taken as a track
// (a drop, an M3U entry, a scanned file). A folder, pipe or device is none, nor is a path that
// cannot be looked at.
inline bool isRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && !error;
}

}  // namespace zel::core::api
