#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace zel::core::library {

// The state of a file that tells whether it changed since it was read.
struct FileInfo {
  std::int64_t modified = 0;  // last-write time, 100-ns ticks since 1601-01-01 UTC
  std::int64_t size = 0;      // bytes

  bool operator==(const FileInfo&) const = default;
};

// The file's last-write time (links followed) and size, or "cannot read <path>: " and the
// system's text.
std::expected<FileInfo, std::string> fileInfo(const std::filesystem::path& path);

}  // namespace zel::core::library
