#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// A colour word 0xAABBGGRR: red in the lowest byte, then green, blue and alpha (255 opaque).
// In memory the bytes run red, green, blue, alpha.
using Color = std::uint32_t;

constexpr std::uint8_t redOf(Color c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t greenOf(Color c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t blueOf(Color c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
constexpr std::uint8_t alphaOf(Color c) { return static_cast<std::uint8_t>(c >> 24); }
constexpr Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return Color{r} | Color{g} << 8 | Color{b} << 16 | Color{a} << 24;
}

}  // namespace zel::player_ui::sdl
