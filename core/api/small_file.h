#pragma once

// Reading and replacing the small files the program keeps or is handed: mapping files, Mixxx
// presets, M3U lists, the settings and the layouts. Only a regular file is read, never a folder,
// device or pipe in a file's place, and only up to a size limit, so a wrong path can neither
// block the reading thread nor fill its memory. A file is replaced whole through a new file beside
// it (replacement_file.h) that is renamed over it once it is complete on disk, so a failed write
// (a full disk, a kill) never leaves a cut file behind, and a user's file is never rewritten in
// place.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::core::api {

// The whole content of the regular file at `path`; none when nothing is there (the file or a
// folder on the way is missing). Errors are the system's text, "not a regular file", or "the
// file is larger than <maxBytes> bytes". Opening never waits (a pipe without a writer).
std::expected<std::optional<std::string>, std::string> readSmallFile(const std::filesystem::path& path,
                                                                     std::size_t maxBytes);

// Replaces the file at `path` with `text`, or creates it: written to a new file beside it,
// synced, read back and renamed over it. An existing file keeps its permission bits; a link stays
// a link and the file it names is replaced. Something other than a regular file at `path` (a
// folder, a device) is never replaced: "not a regular file". On failure the old file is
// unchanged and the new one removed; the error is the system's text or "the new file does not
// read back as written".
std::expected<void, std::string> replaceSmallFile(const std::filesystem::path& path, std::string_view text);

}  // namespace zel::core::api
