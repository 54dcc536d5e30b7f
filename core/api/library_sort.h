#pragma once

#include <cstdint>

namespace zel::core::api {

// The column a track list is sorted by. The same numbers name the track list's columns. A value
// outside the list (a byte read from a file, say) sorts as artist.
enum class LibrarySort : std::uint8_t {
  artist = 0,
  title = 1,
  genre = 2,
  year = 3,
  duration = 4,
  bpm = 5,
};

}  // namespace zel::core::api
