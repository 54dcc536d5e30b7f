#include "core/engine/crossfader.h"

#include <algorithm>
#include <cmath>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

namespace {

constexpr float pi = 3.1415927f;

// A quarter sine over d in [0, 1], exactly 0 and 1 at and beyond the ends.
float quarterSine(float d) {
  if (d <= 0) return 0;
  if (d >= 1) return 1;
  return std::sin(d * pi / 2);
}

}  // namespace

void Crossfader::setPosition(float newPosition) { position = std::clamp(newPosition, -1.0f, 1.0f); }

float Crossfader::gainFor(api::CrossfaderSide side) const {
  float x = position;
  if (mode == api::CrossfaderMode::holdA) x = -1;
  if (mode == api::CrossfaderMode::holdB) x = 1;
  const float d = (x + 1) * 0.5f;
  if (side == api::CrossfaderSide::a) return quarterSine(1 - d);
  if (side == api::CrossfaderSide::b) return quarterSine(d);
  return 1;
}

}  // namespace zel::core::engine
