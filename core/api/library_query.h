#pragma once

#include <cstdint>
#include <string>

#include "core/api/library_sort.h"

namespace zel::core::api {

// What the library view asks for: search words, field filters, a sort and a row limit. All texts
// are UTF-8 as the user typed them; an empty filter filters nothing.
struct LibraryQuery {
  std::string text{};    // search words; "*" and "?" are wildcards
  std::string artist{};  // field filters: a substring, or a whole-key pattern when it has a wildcard
  std::string title{};
  std::string genre{};
  std::string year{};
  bool missingOnly = false;  // only tracks whose file was not found at the last check
  LibrarySort sortColumn = LibrarySort::artist;
  bool descending = false;
  std::uint64_t limit = 1000;  // rows at most; the library view shows 1000

  bool operator==(const LibraryQuery&) const = default;
};

}  // namespace zel::core::api
