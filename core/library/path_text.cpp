/*
 * Converts between platform paths and UTF-8 text by checking the bytes and then copying them
 * unchanged, so a conversion gives back the same bytes or a message. The messages and the display
 * form share one escaper, which keeps valid characters and spells out the remaining bytes in
 * hexadecimal.
 */
#include "core/library/path_text.h"

#include <cstdint>
#include <cstdio>

#include <utf8cpp/utf8.h>

#include "core/library/utf8_step.h"

namespace zel::core::library {
namespace {

// Text for a message: valid UTF-8 as it is; every other byte, and a zero byte, as \xNN.
std::string escapeInvalidUtf8(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const Utf8Step step = firstUtf8Step(text);
    text.remove_prefix(step.bytes.size());
    if (step.codePoint && *step.codePoint != 0) {
      shown.append(step.bytes);
      continue;
    }
    char escaped[5];
    // The unsigned cast matters where char is signed: byte 0xE9 would otherwise widen to ffffffe9
    // and be cut off by the five-byte buffer.
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<std::uint8_t>(step.bytes[0])));
    shown += escaped;
  }
  return shown;
}

}  // namespace

std::expected<std::string, std::string> pathToUtf8(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  if (!utf8::is_valid(bytes))
    return std::unexpected("cannot convert path " + escapeInvalidUtf8(bytes) + ": not valid UTF-8");
  return bytes;
}

std::expected<std::filesystem::path, std::string> utf8ToPath(std::string_view text) {
  if (!utf8::is_valid(text))
    return std::unexpected("cannot convert text " + escapeInvalidUtf8(text) + " to a path: not valid UTF-8");
  // A zero byte passes the UTF-8 check, yet system calls would end the path there.
  if (text.find('\0') != std::string_view::npos)
    return std::unexpected("cannot convert text " + escapeInvalidUtf8(text) +
                           " to a path: it holds a zero byte");
  return std::filesystem::path(std::string(text));
}

std::string displayPath(const std::filesystem::path& path) { return escapeInvalidUtf8(path.native()); }

}  // namespace zel::core::library
