#pragma once

#include <string_view>

namespace zel::core::api {

// The view without leading and trailing blanks, tabs, CR and LF. Shared by the message formatter
// of the user interface and the preset import of the controller hub, which must not depend on
// the user interface.
constexpr std::string_view trimWhitespace(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace zel::core::api
