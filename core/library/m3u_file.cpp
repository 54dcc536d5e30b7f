// M3U playlists. Sections: control characters; writing; reading the text; importing.

#include "core/library/m3u_file.h"

#include <cmath>
#include <system_error>

#include "core/api/byte_order_mark.h"
#include "core/api/regular_file.h"
#include "core/api/small_file.h"
#include "core/library/file_info.h"
#include "core/library/folder_scan.h"
#include "core/library/path_text.h"
#include "core/library/utf8_step.h"
#include "core/library/write_transaction.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;

// ---- Control characters ----

// A control character (Unicode's Cc: C0, DEL and C1); a line break in any of these forms would
// end an M3U line for some reader.
bool isControl(const Utf8Step& step) {
  if (!step.codePoint) return false;
  const char32_t c = *step.codePoint;
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool holdsControlCharacter(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = firstUtf8Step(text);
    if (isControl(step)) return true;
    text.remove_prefix(step.bytes.size());
  }
  return false;
}

std::string controlsAsSpaces(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const Utf8Step step = firstUtf8Step(text);
    text.remove_prefix(step.bytes.size());
    if (isControl(step))
      shown += ' ';
    else
      shown.append(step.bytes);
  }
  return shown;
}

// ---- Writing ----

// Whole seconds, halves away from zero. Durations come from the tags and are finite; anything
// else is written as 0 rather than as whatever llround makes of it.
long long wholeSeconds(double seconds) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) return 0;
  return std::llround(seconds);
}

std::string label(const api::LibraryTrack& track) {
  if (track.artist.empty()) return controlsAsSpaces(track.title);
  return controlsAsSpaces(track.artist + " - " + track.title);
}

// ---- Reading the text ----

std::string_view trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  line.remove_prefix(first);
  return line.substr(0, line.find_last_not_of(" \t\r") + 1);
}

// The path of a file URL after "file://": the host "localhost" is dropped, any other text before
// the path stays and so makes it relative.
std::optional<fs::path> fileUrlPath(std::string_view afterScheme) {
  if (afterScheme.size() > 9 && afterScheme.starts_with("localhost/")) afterScheme.remove_prefix(9);
  const std::string decoded = percentDecode(afterScheme);
  // A decoded zero byte would cut the name short wherever it is handed on as a C string, and a
  // decoded line break could never be written back into a list.
  if (holdsControlCharacter(decoded)) return std::nullopt;
  auto path = utf8ToPath(decoded);
  if (!path || !path->is_absolute()) return std::nullopt;
  return std::move(*path);
}

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// ---- Importing ----

// Far above any real list (some 300 000 entries of 200 bytes), low enough that a wrong file
// cannot fill the memory.
constexpr std::size_t maxM3uFileBytes = 64 * 1024 * 1024;

// The entry's track: the one stored under exactly this path, else an audio file added now. None
// when the path names no audio file; a database failure ends the import.
std::expected<std::optional<std::int64_t>, std::string> resolveM3uEntry(const fs::path& path, Database& writer,
                                                                        const TagReader& tagReader) {
  auto known = writer.trackIdByPath(path);
  if (!known || *known) return known;
  if (!api::isRegularFile(path) || !isAudioFile(path)) return std::nullopt;
  const auto file = fileInfo(path);
  if (!file) return std::nullopt;
  if (auto stored = writer.upsertTrack(path, *file, tagReader(path), Analysis::drop); !stored)
    return std::unexpected(stored.error());
  return writer.trackIdByPath(path);
}

// The list's folder, which relative entries are taken from. A list named by a relative path lies
// in the working folder; its entries are still stored absolute.
fs::path listFolder(const fs::path& list) {
  std::error_code error;
  const fs::path absolute = fs::absolute(list, error);
  if (error) return list.parent_path();
  return absolute.parent_path();
}

std::expected<api::PlaylistImport, std::string> importPlaylist(const fs::path& path, Database& writer,
                                                               PlaylistStore& store, const TagReader& tagReader) {
  // Not a regular file (a folder, a pipe, a device) is as unreadable as a missing one: a pipe
  // would hold the worker until someone writes to it.
  const auto text = api::readSmallFile(path, maxM3uFileBytes);
  if (!text || !*text) return std::unexpected("cannot read " + displayPath(path));

  api::PlaylistImport summary;
  std::vector<std::int64_t> entries;
  for (const auto& entry : parseM3u(**text, listFolder(path))) {
    std::optional<std::int64_t> id;
    if (entry) {
      auto resolved = resolveM3uEntry(*entry, writer, tagReader);
      if (!resolved) return std::unexpected(resolved.error());
      id = *resolved;
    }
    if (id) {
      entries.push_back(*id);
    } else {
      ++summary.notFound;
    }
  }

  // A stem with no UTF-8 form (a Latin-1 file name) is shown with its odd bytes escaped.
  auto name = uniquePlaylistName(displayPath(path.stem()), store);
  if (!name) return std::unexpected(name.error());
  const auto playlist = store.insert(*name);
  if (!playlist) return std::unexpected(playlist.error());
  if (auto written = store.setEntries(*playlist, entries); !written) return std::unexpected(written.error());
  summary.name = std::move(*name);
  summary.tracks = entries.size();
  return summary;
}

}  // namespace

std::expected<void, std::string> exportM3uFile(std::int64_t playlistId, const fs::path& path, PlaylistStore& store) {
  const auto tracks = store.tracks(playlistId);
  if (!tracks) return std::unexpected(tracks.error());
  // A user's file: an old list there stays whole until the new one is complete on disk.
  if (!api::replaceSmallFile(path, m3uText(*tracks))) return std::unexpected("cannot write " + displayPath(path));
  return {};
}

std::string m3uText(const std::vector<api::LibraryTrack>& tracks) {
  std::string text = "#EXTM3U\n";
  for (const api::LibraryTrack& track : tracks) {
    const auto path = pathToUtf8(track.path);
    if (!path || path->find_first_of("\r\n") != std::string::npos) continue;
    text += "#EXTINF:" + std::to_string(wholeSeconds(track.duration)) + "," + label(track) + "\n";
    text += *path + "\n";
  }
  return text;
}

std::vector<std::optional<fs::path>> parseM3u(std::string_view text, const fs::path& folder) {
  text = api::withoutByteOrderMark(text);
  std::vector<std::optional<fs::path>> entries;
  while (!text.empty()) {
    // CR LF gives an empty line between the two, which is skipped like any blank line.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.starts_with('#')) continue;
    auto path = m3uEntryPath(line, folder);
    if (path) path = path->lexically_normal();
    entries.push_back(std::move(path));
  }
  return entries;
}

std::optional<fs::path> m3uEntryPath(std::string_view entry, const fs::path& folder) {
  if (entry.size() > 6 && entry.starts_with("file://")) return fileUrlPath(entry.substr(7));
  const auto path = utf8ToPath(entry);
  if (!path) return std::nullopt;
  fs::path joined = path->is_absolute() ? *path : folder / *path;
  // The folder is the list's, and may have no UTF-8 form, or be relative after all.
  if (!joined.is_absolute() || !pathToUtf8(joined)) return std::nullopt;
  return joined;
}

std::string percentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

std::expected<api::PlaylistImport, std::string> importM3uFile(const fs::path& path, Database& writer,
                                                              PlaylistStore& store, const TagReader& tagReader) {
  DatabaseConnection& connection = writer.connection();
  if (auto begun = beginWrite(connection); !begun) return std::unexpected(begun.error());
  auto imported = importPlaylist(path, writer, store, tagReader);
  if (imported) {
    if (auto committed = commitWrite(connection); !committed) return std::unexpected(committed.error());
    return imported;
  }
  // Some failures (a full disk, an I/O error) make SQLite roll back by itself; a ROLLBACK then
  // would only add "no transaction is active" to the message.
  if (!connection.inTransaction()) return imported;
  const auto rolledBack = connection.exec("ROLLBACK");
  if (rolledBack) return imported;
  return std::unexpected(imported.error() + "; " + rolledBack.error());
}

}  // namespace zel::core::library
