#include "core/engine/limiter.h"

#include <cmath>
#include <cstddef>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

namespace {

// Into [-1, 1]; a NaN (from a damaged track, or an infinite sample times a gain of 0) becomes
// silence rather than reaching the device.
float clampToFullScale(float sample) {
  if (sample > 1) return 1;
  if (sample < -1) return -1;
  if (sample != sample) return 0;
  return sample;
}

// True when every sample is within [-1, 1] (a NaN is not). Counting rather than stopping at the
// first one keeps the loop branch-free, so it vectorises.
bool withinFullScale(std::span<const float> buffer) {
  std::uint32_t outside = 0;
  for (const float sample : buffer) outside += !(std::fabs(sample) <= 1.0f);
  return outside == 0;
}

}  // namespace

Limiter::Limiter(std::uint32_t sampleRate)
    : releaseCoefficient(static_cast<float>(std::exp(-1.0 / (0.1 * static_cast<double>(sampleRate))))) {}

void Limiter::process(std::span<float> buffer) {
  const std::size_t frames = buffer.size() / 2;
  // The common case: the gain rests at 1 and nothing is over full scale, so every frame would
  // ask for 1 again and leave its samples as they are.
  if (gain == 1 && withinFullScale(buffer.first(2 * frames))) return;
  float* samples = buffer.data();
  float g = gain;
  for (std::size_t i = 0; i < frames; ++i) {
    const float l = samples[2 * i];
    const float r = samples[2 * i + 1];
    const float al = std::fabs(l);
    const float ar = std::fabs(r);
    const float peak = al > ar ? al : ar;
    // A NaN peak fails the comparison and asks for no reduction, so the gain itself stays finite.
    const float target = peak > 1 ? 1 / peak : 1;
    if (g > target) {
      g = target;
    } else {
      // Close to the target a release step is below half a float step of the gain and would
      // leave it stuck there for good (1.4e-4 under 1 at 48 kHz); it then takes the target.
      const float released = target - (target - g) * releaseCoefficient;
      g = released == g ? target : released;
    }
    samples[2 * i] = clampToFullScale(l * g);
    samples[2 * i + 1] = clampToFullScale(r * g);
  }
  gain = g;
}

}  // namespace zel::core::engine
