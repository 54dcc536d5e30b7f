#pragma once

// Decoded samples as the rest of the program takes them: finite and bounded. A broken float file
// or a decoder fed garbage gives NaN, infinities or samples near the float range (1e38), which
// the rate converter's filter turns into thousands of NaN and infinite samples and the mixer's
// gains into infinities. The bound lies 12 dB above full scale, above the overs that real float
// masters have, so only damage is cut.

#include <algorithm>
#include <cmath>

namespace zel::core::decode {

inline constexpr float maxSampleMagnitude = 4.0f;

inline float cleanSample(float value) {
  return std::isfinite(value) ? std::clamp(value, -maxSampleMagnitude, maxSampleMagnitude) : 0.0f;
}

}  // namespace zel::core::decode
