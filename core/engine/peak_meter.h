#pragma once

// A decaying peak meter per stereo channel: each chunk, the held peak falls by the per-frame
// decay raised to the chunk's length, and a louder sample in the chunk replaces it at once. A held
// peak falls by 20 dB in 1.7 s whatever the chunk size.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstdint>
#include <span>

namespace zel::core::engine {

struct PeakMeter {
  explicit PeakMeter(std::uint32_t sampleRate);  // Hz

  double decay;         // factor per frame: 10^(-1 / (1.7 x sample rate))
  float peakLeft = 0;   // full scale 1
  float peakRight = 0;

  // Meters one chunk of interleaved stereo frames (an empty chunk decays by decay^0, not at all).
  void process(std::span<const float> buffer);
};

}  // namespace zel::core::engine
