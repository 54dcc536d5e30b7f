/*
 * The setters just store clamped values; process turns them into two ramp targets, so a change
 * glides in over the next chunk.
 */
#include "core/engine/headphone_section.h"

#include <algorithm>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

void HeadphoneSection::setMix(float newMix) { mix = std::clamp(newMix, 0.0f, 1.0f); }

void HeadphoneSection::setVolume(float newVolume) { volume = std::clamp(newVolume, 0.0f, 1.0f); }

void HeadphoneSection::process(std::span<const float> cueBus, std::span<const float> masterBus,
                               std::span<float> headphoneBuffer) {
  std::fill(headphoneBuffer.begin(), headphoneBuffer.end(), 0.0f);
  // The two targets sum to the volume: mix 0.25 at volume 0.8 gives cue 0.6 and master 0.2.
  cueRamp.target = (1 - mix) * volume;
  masterRamp.target = mix * volume;
  mixSpanWithRamp(cueRamp, cueBus, headphoneBuffer);
  mixSpanWithRamp(masterRamp, masterBus, headphoneBuffer);
  limiter.process(headphoneBuffer);
}

}  // namespace zel::core::engine
