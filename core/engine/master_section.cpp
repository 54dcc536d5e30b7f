#include "core/engine/master_section.h"

#include <algorithm>

#include "core/engine/gain_ramp.h"

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

void MasterSection::setVolume(float newVolume) { volume = std::clamp(newVolume, 0.0f, 1.0f); }

void MasterSection::process(std::span<float> masterBus) {
  GainRamp ramp{gain, volume};
  applyGainRamp(ramp, masterBus);
  gain = ramp.current;
  limiter.process(masterBus);
  meter.process(masterBus);
}

}  // namespace zel::core::engine
