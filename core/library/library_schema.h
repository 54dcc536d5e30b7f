#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "core/library/database_connection.h"

namespace zel::core::library {

// The schema version this program writes; 0 is a new, empty file. Files of every earlier version
// are brought up to it when they are opened.
inline constexpr std::int64_t schemaVersion = 2;

// Inside one exclusive transaction: creates the schema in a new file (one without any table),
// accepts a file of this version as it is, upgrades a file of an earlier version, and refuses
// (and leaves unchanged) a file of any other version and a file with another program's tables.
std::expected<void, std::string> ensureSchema(DatabaseConnection& connection);

// The file's user_version header field.
std::expected<std::int64_t, std::string> readUserVersion(DatabaseConnection& connection);

}  // namespace zel::core::library
