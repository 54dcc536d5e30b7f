#include "core/library/utf8_step.h"

#include <utf8cpp/utf8.h>

namespace zel::core::library {

Utf8Step firstUtf8Step(std::string_view text) {
  // A sequence is at most four bytes long, so checking the first four tells whether the first
  // sequence is well-formed without looking at the rest of the text.
  if (utf8::find_invalid(text.substr(0, 4)) == 0) return {text.substr(0, 1), std::nullopt};
  const char* end = text.data();
  const char32_t codePoint = utf8::unchecked::next(end);
  return {text.substr(0, static_cast<std::size_t>(end - text.data())), codePoint};
}

}  // namespace zel::core::library
