#pragma once

// The master section, run on the summed master bus in place once per chunk: the master volume
// (ramped over the chunk), then the limiter, then the meter, so the meters show what the speakers
// get.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstdint>
#include <span>

#include "core/engine/limiter.h"
#include "core/engine/peak_meter.h"

namespace zel::core::engine {

struct MasterSection {
  explicit MasterSection(std::uint32_t sampleRate) : limiter(sampleRate), meter(sampleRate) {}  // Hz

  float gain = 1;    // the volume ramp's current value
  float volume = 1;  // 0..1, the volume ramp's target
  Limiter limiter;
  PeakMeter meter;   // after the limiter

  // Clamps to [0, 1].
  void setVolume(float newVolume);

  // Processes the master bus of interleaved stereo frames in place.
  void process(std::span<float> masterBus);
};

}  // namespace zel::core::engine
