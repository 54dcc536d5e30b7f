#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/control/mapping.h"

namespace zel::core::control {

// Reads the TOML text of one mapping file and checks it completely: the first bad entry rejects
// the whole text. Errors read "line N: what is wrong" where a line applies. The mapping's path
// stays empty.
std::expected<Mapping, std::string> parseMapping(std::string_view text);

// Reads one file; errors are "cannot read <path>" or "<path>: <parseMapping's error>".
std::expected<Mapping, std::string> loadMappingFile(const std::filesystem::path& path);

}  // namespace zel::core::control
