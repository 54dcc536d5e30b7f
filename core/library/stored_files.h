#pragma once

// The stored state of the library's tracks, read in one query and looked up by path, so that a
// scan asks the database once instead of once per file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/file_info.h"

namespace zel::core::library {

class StoredFiles {
 public:
  struct Track {
    std::int64_t id = 0;
    FileInfo file;
    bool missing = false;
  };

  // Paths are the UTF-8 text of the tracks table, each added once.
  void add(std::string_view path, const Track& track);
  // After the last add.
  void finish();
  // The track stored under exactly this path text; none when there is none.
  const Track* find(std::string_view path) const;

 private:
  struct Entry {
    std::size_t offset = 0;  // of the path in paths_
    std::size_t length = 0;
    Track track;
  };

  std::string_view pathOf(const Entry& entry) const {
    return std::string_view(paths_).substr(entry.offset, entry.length);
  }

  // One buffer for every path instead of a string each: a library may hold 100,000 tracks.
  std::string paths_;
  std::vector<Entry> entries_;
  // Open addressing: each slot holds an entry's index + 1, or 0 when free; at most half are used.
  std::vector<std::uint32_t> slots_;
};

}  // namespace zel::core::library
