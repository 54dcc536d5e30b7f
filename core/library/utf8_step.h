#pragma once

// Stepping through UTF-8 text that may not be well-formed (file names, tags, M3U lines): each
// step is one well-formed sequence with its code point, or one byte that is not part of one.
// Well-formed is Unicode's definition, as utfcpp checks it: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no truncated sequence.

#include <optional>
#include <string_view>

namespace zel::core::library {

struct Utf8Step {
  std::string_view bytes;              // the sequence, or the one stray byte
  std::optional<char32_t> codePoint;  // none for a stray byte
};

// The first step of a text that is not empty.
Utf8Step firstUtf8Step(std::string_view text);

}  // namespace zel::core::library
