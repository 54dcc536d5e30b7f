#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel::core::api {

// A tag edit to write into an audio file. An absent field leaves that tag as it is.
struct LibraryTagChange {
  std::optional<std::string> artist{};  // UTF-8
  std::optional<std::string> title{};
  std::optional<std::string> album{};
  std::optional<std::string> genre{};
  std::optional<std::int32_t> year{};  // 0 or less clears the year
};

}  // namespace zel::core::api
