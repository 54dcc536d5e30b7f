#pragma once

// The crossfader: a constant-power gain for each of its two sides. At the centre both sides get
// sin(pi / 4), so the summed power of two equally loud decks stays the same across the travel.
// The mode buttons hold the output on one side whatever the fader says.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include "core/api/crossfader_mode.h"
#include "core/api/crossfader_side.h"

namespace zel::core::engine {

struct Crossfader {
  float position = 0;  // -1 all A .. 1 all B
  // Stored as sent, without a range test; a value outside the modes follows the fader.
  api::CrossfaderMode mode = api::CrossfaderMode::follow;

  // Clamps to [-1, 1].
  void setPosition(float newPosition);

  // The gain of a side: 0..1 for A and B, 1 for a strip on no side (or on a value outside the
  // sides).
  float gainFor(api::CrossfaderSide side) const;
};

}  // namespace zel::core::engine
