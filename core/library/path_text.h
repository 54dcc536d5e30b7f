#pragma once

// Paths on this platform are byte strings; the library database and M3U files hold UTF-8 text.
// The two conversions are strict: a name that is not valid UTF-8 (a Latin-1 file name, say) has
// no text form, and text that is not valid UTF-8 or holds a zero byte has no path form. Nothing is
// replaced, so a path read back from the database names the same file that was stored.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zel::core::library {

// The path's bytes as UTF-8 text, or "cannot convert path <path>: not valid UTF-8".
std::expected<std::string, std::string> pathToUtf8(const std::filesystem::path& path);

// The path named by UTF-8 text, or "cannot convert text <text> to a path: ..." (not valid UTF-8,
// or it holds a zero byte, which no file name on this platform can).
std::expected<std::filesystem::path, std::string> utf8ToPath(std::string_view text);

// The path for a message: its UTF-8 text, with every byte that is not part of valid UTF-8 shown
// as \xNN. Equal to pathToUtf8 for every path that has a text form.
std::string displayPath(const std::filesystem::path& path);

}  // namespace zel::core::library
