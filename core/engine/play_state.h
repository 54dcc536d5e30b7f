#pragma once

#include <cstdint>

namespace zel::core::engine {

// What a deck is doing. Only the audio thread reads or changes it.
enum class PlayState : std::uint8_t {
  stopped = 0,
  playing = 1,
  fadingOut = 2,         // a pause: 5 ms to silence, then stopped
  previewLoop = 3,       // a stopped deck repeats 60 ms from where it was pointed
  previewFadingOut = 4,  // the preview loop fading out before the deck stops
  scratching = 5,
};

}  // namespace zel::core::engine
