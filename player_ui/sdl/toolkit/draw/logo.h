#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// The images the program carries in its own data. Named here, beside the canvas that draws them;
// their texts, rasterising and textures are in logo/, which stands on draw/.
enum class Logo : std::uint8_t {
  Wide = 0,    // the watermark in the free part of a window
  Square = 1,  // every window's icon
};

}  // namespace zel::player_ui::sdl
