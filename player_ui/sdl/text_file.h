#pragma once

// Reading and replacing the program's small text files (settings, layouts). Only regular files
// are read, never a folder, device or pipe that stands in a file's place, and only up to a size
// limit, so a wrong path can neither block the UI thread nor fill its memory. A file is
// replaced whole through a new file beside it that is renamed over the old one once it is
// complete on disk, so a failed write never leaves a half-written file behind. Main thread only.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::player_ui::sdl {

// The whole content of the regular file at `path`; none when nothing is there (the file or a
// folder on the way is missing). Errors are the system's text, "not a regular file", or
// "the file is larger than <maxBytes> bytes".
std::expected<std::optional<std::string>, std::string> readTextFile(
    const std::filesystem::path& path, std::size_t maxBytes);

// The text without the UTF-8 byte-order mark an editor elsewhere may put before it.
std::string_view withoutByteOrderMark(std::string_view text);

// Replaces the file at `path` with `text`: written to a new file beside it, synced, read back and
// renamed over it. An existing file keeps its permission bits; a link stays a link and the file
// it points to is replaced. On failure the old file is unchanged and the new one removed; the
// error is the system's text or "the new file does not read back as written".
std::expected<void, std::string> replaceTextFile(const std::filesystem::path& path,
                                                 std::string_view text);

}  // namespace zel::player_ui::sdl
