#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "core/api/mixxx_import.h"

namespace zel::core::control {

// Converts the Mixxx preset file into the mapping file "<base> (Mixxx).toml" in the folder
// (made when missing), replacing a file of that name, and checks that the written file loads.
// Errors: "cannot read <preset>", "<preset file name>: <conversion error>", the loader's
// "<target>: <problem>", "cannot write <target>". A failed import leaves an earlier file of
// that name as it was.
std::expected<api::MixxxImport, std::string> importMixxxPreset(
    const std::filesystem::path& preset, const std::filesystem::path& folder);

}  // namespace zel::core::control
