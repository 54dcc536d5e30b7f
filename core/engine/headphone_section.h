#pragma once

// The headphone section of a four-channel device: blends the cue bus with the finished master
// (after master volume and limiter) at the headphone mix, scales by the headphone volume, and
// limits the result with its own limiter. Both sends ramp over the chunk. It has no meter.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstdint>
#include <span>

#include "core/engine/gain_ramp.h"
#include "core/engine/limiter.h"

namespace zel::core::engine {

struct HeadphoneSection {
  explicit HeadphoneSection(std::uint32_t sampleRate) : limiter(sampleRate) {}  // Hz

  float mix = 0;              // 0..1: 0 cue only, 1 master only
  float volume = 1;           // 0..1
  GainRamp cueRamp{1, 1};     // (1 - mix) x volume
  GainRamp masterRamp{0, 0};  // mix x volume
  Limiter limiter;

  // Clamp to [0, 1].
  void setMix(float newMix);
  void setVolume(float newVolume);

  // Fills the headphone buffer (interleaved stereo) from the cue bus and the finished master bus.
  void process(std::span<const float> cueBus, std::span<const float> masterBus,
               std::span<float> headphoneBuffer);
};

}  // namespace zel::core::engine
