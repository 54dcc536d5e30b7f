#pragma once

#include <cstdint>

namespace zel::core::api {

// The crossfader side a deck's channel strip is assigned to. The byte travels as sent: the engine
// stores any value and treats one outside these as none.
enum class CrossfaderSide : std::uint8_t { none = 0, a = 1, b = 2 };

constexpr std::uint8_t toNumber(CrossfaderSide side) { return static_cast<std::uint8_t>(side); }

}  // namespace zel::core::api
