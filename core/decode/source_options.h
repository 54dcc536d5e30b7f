#pragma once

#include <cstdint>

namespace zel::core::decode {

// How tracks are opened for the decks. The runtime core derives it from the device's actual rate.
struct SourceOptions {
  std::uint32_t sampleRate = 48000;             // Hz, the device's actual rate
  // A track whose length is known and not above this (memorySeconds x sampleRate) is held in
  // memory; a longer one, or one of unknown length, is streamed.
  std::uint64_t maxMemoryFrames = 600ull * 48000;
  std::uint64_t streamRingFrames = 48000;       // the stream ring, one second at sampleRate
  std::uint64_t firstSoundMaxFrames = 1440000;  // reach of the first-sound search, not scaled
};

}  // namespace zel::core::decode
