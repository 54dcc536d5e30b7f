#include "core/engine/gain_ramp.h"

#include <algorithm>
#include <cstdint>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

namespace {

// A ramp's gain for frame i (0-based) of n is start + (i + 1) x step. The frame number is
// converted from a 32-bit int, which vectorises (a chunk is far below 2^31 frames); the last frame
// takes the target itself, so the ramp ends exactly there whatever the rounding of the step.
struct RampSteps {
  float start;
  float step;
};

RampSteps stepsOf(const GainRamp& ramp, std::size_t frames) {
  return {ramp.current, (ramp.target - ramp.current) / static_cast<float>(frames)};
}

constexpr std::size_t maxFrames = 0x7fffffff;

}  // namespace

void mixWithRamp(GainRamp& ramp, std::size_t frames, std::span<const float> source,
                 std::span<float> destination) {
  frames = std::min({frames, source.size() / 2, destination.size() / 2, maxFrames});
  if (frames == 0) return;
  const float* in = source.data();
  float* out = destination.data();
  if (ramp.current == ramp.target) {
    const float gain = ramp.target;
    if (gain == 0) return;  // adds nothing
    for (std::size_t i = 0; i < 2 * frames; ++i) out[i] += gain * in[i];
    return;
  }
  const RampSteps s = stepsOf(ramp, frames);
  const auto rampFrames = static_cast<std::int32_t>(frames - 1);
  for (std::int32_t i = 0; i < rampFrames; ++i) {
    const float gain = s.start + static_cast<float>(i + 1) * s.step;
    out[2 * i] += gain * in[2 * i];
    out[2 * i + 1] += gain * in[2 * i + 1];
  }
  const std::size_t last = frames - 1;
  out[2 * last] += ramp.target * in[2 * last];
  out[2 * last + 1] += ramp.target * in[2 * last + 1];
  ramp.current = ramp.target;
}

void mixSpanWithRamp(GainRamp& ramp, std::span<const float> source, std::span<float> destination) {
  mixWithRamp(ramp, std::min(source.size(), destination.size()) / 2, source, destination);
}

void applyGainRamp(GainRamp& ramp, std::span<float> buffer) {
  const std::size_t frames = std::min(buffer.size() / 2, maxFrames);
  if (frames == 0) return;
  float* samples = buffer.data();
  if (ramp.current == ramp.target) {
    const float gain = ramp.target;
    if (gain == 1) return;  // leaves every sample as it is
    for (std::size_t i = 0; i < 2 * frames; ++i) samples[i] *= gain;
    return;
  }
  const RampSteps s = stepsOf(ramp, frames);
  const auto rampFrames = static_cast<std::int32_t>(frames - 1);
  for (std::int32_t i = 0; i < rampFrames; ++i) {
    const float gain = s.start + static_cast<float>(i + 1) * s.step;
    samples[2 * i] *= gain;
    samples[2 * i + 1] *= gain;
  }
  const std::size_t last = frames - 1;
  samples[2 * last] *= ramp.target;
  samples[2 * last + 1] *= ramp.target;
  ramp.current = ramp.target;
}

}  // namespace zel::core::engine
