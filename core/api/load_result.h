#pragma once

#include <cstdint>
#include <optional>

namespace zel::core::api {

// Where a loaded track stands once its deck has adopted it.
//
// The first-sound search runs over the samples the track's own decoding thread decodes anyway,
// so that a load never waits for it. When the sound lies in what was decoded before the load
// returned (its first 65536 frames, about 1.4 s), or the search ended there, the result is here.
// Otherwise `firstSoundPending` is set and the deck stands at 0 on adoption; once the search has
// found the first sound, the deck goes there and makes it its cue point, as a load that found it
// at once would have, unless the deck has been played, cued, sought or scratched in between. The
// deck's status shows the new position and cue point.
struct LoadResult {
  double startSeconds = 0;
  // The first audible frame, in seconds; present only when the search ran and found one before
  // the load returned.
  std::optional<double> firstSoundSeconds = std::nullopt;
  // The search goes on after the load has returned.
  bool firstSoundPending = false;
  // Names the loaded source; the deck's status carries it once the deck has adopted the source.
  std::uint64_t sourceSerial = 0;
};

}  // namespace zel::core::api
