#pragma once

#include <cstdint>

namespace zel::core::api {

// Names a deck: 1 for the first deck, one more for every deck added, never reused.
// 0 names no deck; commands for it are dropped.
enum class DeckId : std::uint32_t { none = 0 };

constexpr std::uint32_t toNumber(DeckId id) { return static_cast<std::uint32_t>(id); }

}  // namespace zel::core::api
