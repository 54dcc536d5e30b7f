#pragma once

// M3U and M3U8 playlist files: the bodies of the library's import and export jobs, run on its
// worker thread with the writer Database.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "core/api/playlist_import.h"
#include "core/library/database.h"
#include "core/library/playlist_store.h"
#include "core/library/track_tags.h"

namespace zel::core::library {

// Writes the playlist's tracks as an extended M3U text in UTF-8 with absolute paths.
std::expected<void, std::string> exportM3uFile(std::int64_t playlistId, const std::filesystem::path& path,
                                               PlaylistStore& store);

// Reads the list, adds the audio files it names that the library does not know yet and creates a
// playlist named after the file, all in one transaction. The transaction reads before it writes,
// so it begins with beginWrite (BEGIN IMMEDIATE) and ends with commitWrite (write_transaction.h).
std::expected<api::PlaylistImport, std::string> importM3uFile(const std::filesystem::path& path, Database& writer,
                                                              PlaylistStore& store, const TagReader& tagReader);

}  // namespace zel::core::library
