#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/control/mapping.h"

namespace zel::core::control {

// The largest mapping file or Mixxx preset read: far above any real one (the largest presets are
// some hundred kilobytes), low enough that a wrong file cannot fill the memory.
inline constexpr std::size_t maxMappingFileBytes = 16 * 1024 * 1024;

// Reads the TOML text of one mapping file and checks it completely: the first bad entry rejects
// the whole text. Errors read "line N: what is wrong" where a line applies. The mapping's path
// stays empty.
std::expected<Mapping, std::string> parseMapping(std::string_view text);

// Reads one regular file of at most maxMappingFileBytes; errors are "cannot read <path>" (for
// anything that is no such file: missing, a folder, a pipe, too large) or "<path>:
// <parseMapping's error>".
std::expected<Mapping, std::string> loadMappingFile(const std::filesystem::path& path);

}  // namespace zel::core::control
