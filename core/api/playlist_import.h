#pragma once

#include <cstdint>
#include <string>

namespace zel::core::api {

// The summary of the last M3U import.
struct PlaylistImport {
  std::string name;             // UTF-8 name of the playlist it created
  std::uint64_t tracks = 0;     // entries that resolved to a track, repeats counted
  std::uint64_t notFound = 0;   // entries that resolved to nothing
};

}  // namespace zel::core::api
