#pragma once

// A peak limiter for a stereo bus: the gain falls at once to whatever keeps the frame at full
// scale (instant attack) and recovers towards 1 exponentially with a 100 ms time constant. Every
// sample leaves within [-1, 1].
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstdint>
#include <span>

namespace zel::core::engine {

struct Limiter {
  explicit Limiter(std::uint32_t sampleRate);  // Hz

  float releaseCoefficient;  // exp(-1 / (0.1 x sample rate)), per frame
  float gain = 1;            // the gain of the last frame, at most 1

  // Limits interleaved stereo frames in place.
  void process(std::span<float> buffer);
};

}  // namespace zel::core::engine
