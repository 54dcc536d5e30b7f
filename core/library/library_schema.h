#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "core/library/database_connection.h"

namespace zel::core::library {

// The only schema version this program reads and writes; 0 is a new, empty file.
inline constexpr std::int64_t schemaVersion = 1;

// Inside one exclusive transaction: creates the schema in a new file, accepts a file of this
// version as it is, and refuses (and leaves unchanged) a file of any other version.
std::expected<void, std::string> ensureSchema(DatabaseConnection& connection);

// The file's user_version header field.
std::expected<std::int64_t, std::string> readUserVersion(DatabaseConnection& connection);

}  // namespace zel::core::library
