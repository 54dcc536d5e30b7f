#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/api/track_id.h"

namespace zel::core::api {

// One track of the library as the user interface shows it.
struct LibraryTrack {
  TrackId id = TrackId::none;
  std::filesystem::path path;
  std::string artist;  // tag texts, UTF-8, empty when the tags give none
  std::string title;
  std::string album;
  std::string genre;
  std::int64_t year = 0;        // 0 when none
  double duration = 0;          // seconds; 0 when the file gives none
  bool missing = false;         // the file was not found at the last check
  std::optional<double> cue;    // seconds; none when the user set no cue point
  std::optional<double> bpm;    // beats per minute; none when the analysis found no tempo
  bool analyzed = false;        // the analysis ran, with or without a tempo
};

}  // namespace zel::core::api
