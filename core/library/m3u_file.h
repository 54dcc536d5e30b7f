#pragma once

// M3U and M3U8 playlist files: the bodies of the library's import and export jobs, run on its
// worker thread with the writer Database, and the text rules they follow.
//
// Written: "#EXTM3U", then per track "#EXTINF:<seconds>,<label>" and its absolute path, every line
// ending in a single LF, UTF-8 without a byte-order mark.
// Read: an optional byte-order mark; lines end at LF, CR LF or a lone CR; blank lines and lines
// starting with "#" are skipped; every other line is a plain path (absolute, or relative to the
// list's folder) or a file:// URL. An entry that names no absolute path with a UTF-8 form counts
// as not found; it never ends the import.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library_track.h"
#include "core/api/playlist_import.h"
#include "core/library/database.h"
#include "core/library/playlist_store.h"
#include "core/library/track_tags.h"

namespace zel::core::library {

// Writes the playlist's tracks in entry order; a playlist id that does not exist writes the
// header alone. The file is replaced whole (small_file.h): "cannot write <path>" when it cannot
// be, a file there then staying as it was (as does a folder or device in its place); the
// database's message when the tracks cannot be read.
std::expected<void, std::string> exportM3uFile(std::int64_t playlistId, const std::filesystem::path& path,
                                               PlaylistStore& store);

// The list's text. Control characters of a label are written as spaces, so that no tag can end
// its line; a track whose path holds a CR or LF (or has no UTF-8 form) is left out, as no reader
// could read that path back.
std::string m3uText(const std::vector<api::LibraryTrack>& tracks);

// Reads the list, adds the audio files it names that the library does not know yet (tags read,
// not analysed) and creates a playlist named after the file's stem, "<stem> (2)" and so on when
// that name is taken. All in one transaction: it reads before it writes, so it begins with
// beginWrite (BEGIN IMMEDIATE) and ends with commitWrite (write_transaction.h); on any failure
// nothing stays. "cannot read <path>" when the list is not a readable regular file of at most
// 64 MiB.
std::expected<api::PlaylistImport, std::string> importM3uFile(const std::filesystem::path& path, Database& writer,
                                                              PlaylistStore& store, const TagReader& tagReader);

// The entries of a list's text in file order, each the lexically normalised absolute path it
// names, or none for an entry that names no such path. `folder` is the list's folder, which
// relative entries are taken from.
std::vector<std::optional<std::filesystem::path>> parseM3u(std::string_view text,
                                                           const std::filesystem::path& folder);

// The absolute path one entry names, not yet normalised; none when it names none: a file:// URL
// whose path is relative ("file://a.mp3", "file://host/a.mp3") or decodes to a control character
// (a zero byte among them), and entry text or a joined path that is not valid UTF-8.
std::optional<std::filesystem::path> m3uEntryPath(std::string_view entry, const std::filesystem::path& folder);

// "%" and two hexadecimal digits become that byte; everything else, "+" and a "%" without two
// digits after it included, stays as it is. The result may be any bytes.
std::string percentDecode(std::string_view text);

}  // namespace zel::core::library
