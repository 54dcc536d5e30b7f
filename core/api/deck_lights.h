#pragma once

#include <cstdint>

namespace zel::core::api {

// The light state of one deck, as the user interface hands it to the controller hub once per
// frame. Each byte is lit when not zero; the byte order is the order of the controller light
// kinds (playing, cue, headphones). Blinking is the producer's business: the hub sends what
// it is given.
struct DeckLights {
  std::uint8_t playing = 0;
  std::uint8_t cue = 0;
  std::uint8_t headphones = 0;

  bool operator==(const DeckLights&) const = default;
};

}  // namespace zel::core::api
