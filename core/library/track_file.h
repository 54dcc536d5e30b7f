#pragma once

#include <cstdint>
#include <filesystem>

namespace zel::core::library {

// What the missing check and the analysis queue need of a track.
struct TrackFile {
  std::int64_t id = 0;
  std::filesystem::path path;
  bool missing = false;
};

}  // namespace zel::core::library
