#include "core/engine/peak_meter.h"

#include <array>
#include <cmath>
#include <cstddef>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

PeakMeter::PeakMeter(std::uint32_t sampleRate)
    : decay(std::pow(10.0, -1.0 / (1.7 * static_cast<double>(sampleRate)))) {}

void PeakMeter::process(std::span<const float> buffer) {
  const std::size_t frames = buffer.size() / 2;
  const float fall = static_cast<float>(std::pow(decay, static_cast<double>(frames)));
  const float* samples = buffer.data();
  // Eight running maxima over four frames at a time, so the loop vectorises; even lanes are
  // left, odd lanes right. The comparisons are written so that a NaN sample is passed over
  // instead of sticking in the held peak.
  std::array<float, 8> lanes{};
  std::size_t i = 0;
  for (; i + 4 <= frames; i += 4) {
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      const float a = std::fabs(samples[2 * i + k]);
      lanes[k] = a > lanes[k] ? a : lanes[k];
    }
  }
  for (; i < frames; ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      const float a = std::fabs(samples[2 * i + k]);
      lanes[k] = a > lanes[k] ? a : lanes[k];
    }
  }
  float left = 0;
  float right = 0;
  for (std::size_t k = 0; k < lanes.size(); k += 2) {
    left = lanes[k] > left ? lanes[k] : left;
    right = lanes[k + 1] > right ? lanes[k + 1] : right;
  }
  const float heldLeft = fall * peakLeft;
  const float heldRight = fall * peakRight;
  peakLeft = left > heldLeft ? left : heldLeft;
  peakRight = right > heldRight ? right : heldRight;
}

}  // namespace zel::core::engine
