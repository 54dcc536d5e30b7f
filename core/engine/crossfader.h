#pragma once

// The crossfader: a constant-power gain for each of its two sides. At the centre both sides get
// sin(pi / 4), so the summed power of two equally loud decks stays the same across the travel.
// The mode buttons hold the output on one side whatever the fader says.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstdint>

namespace zel::core::engine {

struct Crossfader {
  // Sides a channel strip can be assigned to; any other value is treated as none.
  static constexpr std::uint8_t sideNone = 0;
  static constexpr std::uint8_t sideA = 1;
  static constexpr std::uint8_t sideB = 2;
  // Modes; any other value follows the fader.
  static constexpr std::uint8_t modeFollow = 0;
  static constexpr std::uint8_t modeHoldA = 1;
  static constexpr std::uint8_t modeHoldB = 2;

  float position = 0;     // -1 all A .. 1 all B
  std::uint8_t mode = 0;  // stored as sent, without a range test

  // Clamps to [-1, 1].
  void setPosition(float newPosition);

  // The gain of a side: 0..1 for A and B, 1 for a strip on no side.
  float gainFor(std::uint8_t side) const;
};

}  // namespace zel::core::engine
