#pragma once

// The stored state of the tracks below one folder, read in one query and looked up by path, so
// that a scan asks the database once per folder instead of once per file.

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

  // Paths are the UTF-8 text of the tracks table, added in any order.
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

  // One buffer for every path instead of a string each: a folder may hold 100,000 tracks.
  std::string paths_;
  std::vector<Entry> entries_;  // by path, once finished
};

}  // namespace zel::core::library
