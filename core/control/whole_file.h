#pragma once

// Mapping files and presets are small text files, read and written whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::core::control {

// Far above any mapping file or preset (the largest presets are some hundred kilobytes).
constexpr std::uint64_t maxWholeFileBytes = 16 * 1024 * 1024;

// The bytes of a regular file of at most maxWholeFileBytes, or nothing when it cannot be opened
// or read. Anything else in its place (a folder, a pipe, a device, a link to one of these) is
// refused without being read or waited on, as is a larger file.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Writes `text` as the whole file; false when opening, writing, flushing or closing fails.
bool writeWholeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace zel::core::control
