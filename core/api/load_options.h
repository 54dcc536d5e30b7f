#pragma once

#include <optional>

namespace zel::core::api {

// How `Core::loadTrack` places a new track.
struct LoadOptions {
  std::optional<double> cueSeconds = std::nullopt;  // start here (the library's stored cue point)
  bool findFirstSound = false;       // without a cue point: start where the track becomes audible
};

}  // namespace zel::core::api
