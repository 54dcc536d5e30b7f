#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace zel::core::library {

// The state of a file that tells whether it changed since it was read.
struct FileInfo {
  std::int64_t modified = 0;  // last-write time, 100-ns ticks since 1601-01-01 UTC
  std::int64_t size = 0;      // bytes

  bool operator==(const FileInfo&) const = default;
};

// What one look at a path tells, links followed. A scan looks at each of its files once: every
// further look walks the whole path through the file system again.
struct FileLook {
  // not_found when nothing is there; none when it could not be told (an I/O error, a folder on
  // the way that may not be searched).
  std::filesystem::file_type type = std::filesystem::file_type::none;
  FileInfo info;          // for a regular file
  std::error_code error;  // why it is no regular file: what the system said, or what it is
};

FileLook lookAtFile(const std::filesystem::path& path);
// The entry `name` of the open folder `folderDescriptor`.
FileLook lookAtFile(int folderDescriptor, const char* name);

// The file's last-write time (links followed) and size, or "cannot read <path>: " and the
// system's text.
std::expected<FileInfo, std::string> fileInfo(const std::filesystem::path& path);

}  // namespace zel::core::library
