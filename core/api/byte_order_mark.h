#pragma once

#include <string_view>

namespace zel::core::api {

// The UTF-8 byte-order mark, which an editor elsewhere may put at the start of a text file the
// program reads (settings, layouts, M3U lists); it is skipped, never written.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

inline std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  return text;
}

}  // namespace zel::core::api
