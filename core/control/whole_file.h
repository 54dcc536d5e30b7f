#pragma once

// Mapping files and presets are small text files, read and written whole.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::core::control {

// The file's bytes, or nothing when it cannot be opened or read (a folder, a failing disk).
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Writes `text` as the whole file; false when opening, writing, flushing or closing fails.
bool writeWholeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace zel::core::control
