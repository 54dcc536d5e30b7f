#include "core/library/path_text.h"

#include <cstdint>
#include <cstdio>

namespace zel::core::library {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one.
// Well-formed is Unicode's definition: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no truncated sequence.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && byte(1) > 0x9F) return 0;  // U+D800..U+DFFF
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = sequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// Text for a message: valid UTF-8 as it is; every other byte, and a zero byte, as \xNN.
std::string escapeInvalidUtf8(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = sequenceLength(text);
    if (length > 0 && text[0] != '\0') {
      shown.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<std::uint8_t>(text[0])));
    shown += escaped;
    text.remove_prefix(1);
  }
  return shown;
}

}  // namespace

std::expected<std::string, std::string> pathToUtf8(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  if (!isValidUtf8(bytes))
    return std::unexpected("cannot convert path " + escapeInvalidUtf8(bytes) + ": not valid UTF-8");
  return bytes;
}

std::expected<std::filesystem::path, std::string> utf8ToPath(std::string_view text) {
  if (!isValidUtf8(text))
    return std::unexpected("cannot convert text " + escapeInvalidUtf8(text) + " to a path: not valid UTF-8");
  if (text.find('\0') != std::string_view::npos)
    return std::unexpected("cannot convert text " + escapeInvalidUtf8(text) +
                           " to a path: it holds a zero byte");
  return std::filesystem::path(std::string(text));
}

std::string displayPath(const std::filesystem::path& path) { return escapeInvalidUtf8(path.native()); }

}  // namespace zel::core::library
