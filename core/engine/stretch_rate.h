#pragma once

// The rate range both time-stretchers accept. The deck's own range (pitch +-10 % and nudge +-4 %)
// stays well inside it.

#include <cmath>

namespace zel::core::engine {

constexpr double minStretchRate = 0.5;  // source frames per output frame
constexpr double maxStretchRate = 2.0;

// `rate` clamped to [minStretchRate, maxStretchRate]; a rate that is not a number plays at 1, so
// that no library ever sees one.
inline double clampStretchRate(double rate) noexcept {
  if (std::isnan(rate)) return 1;
  if (rate < minStretchRate) return minStretchRate;
  if (rate > maxStretchRate) return maxStretchRate;
  return rate;
}

}  // namespace zel::core::engine
