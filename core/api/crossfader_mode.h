#pragma once

#include <cstdint>

namespace zel::core::api {

// The crossfader's mode buttons hold the output on one side whatever the fader says. The byte
// travels as sent: the engine stores any value and follows the fader for one outside these.
enum class CrossfaderMode : std::uint8_t { follow = 0, holdA = 1, holdB = 2 };

constexpr std::uint8_t toNumber(CrossfaderMode mode) { return static_cast<std::uint8_t>(mode); }

}  // namespace zel::core::api
