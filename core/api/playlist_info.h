#pragma once

#include <cstdint>
#include <string>

namespace zel::core::api {

// One playlist as listed.
struct PlaylistInfo {
  std::int64_t id = 0;
  std::string name;  // UTF-8, unique byte for byte
  std::int64_t count = 0;  // entries; a track that stands twice counts twice
};

}  // namespace zel::core::api
