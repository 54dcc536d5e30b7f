#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/control/mapping.h"

namespace zel::core::control {

// Loads every ".toml" file of the folders (not their sub-folders), folder by folder and within
// a folder in path order. A folder that cannot be listed is skipped; a file that fails adds its
// text to problems and never keeps the others from loading.
std::vector<Mapping> loadMappings(const std::vector<std::filesystem::path>& folders,
                                  std::vector<std::string>& problems);

}  // namespace zel::core::control
