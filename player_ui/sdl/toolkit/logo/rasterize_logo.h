#pragma once

#include "player_ui/sdl/toolkit/draw/logo.h"
#include "player_ui/sdl/toolkit/draw/sdl_handles.h"

namespace zel::player_ui::sdl {

// The logo drawn into a surface of exactly width x height pixels (SDL_PIXELFORMAT_ABGR8888: the
// bytes run red, green, blue, alpha), fitted uniformly and centred, the rest fully transparent.
// Null on any failure (an unknown logo, a size of 0 or less, the rasteriser failing).
SurfacePtr rasterizeLogo(Logo logo, int width, int height);

}  // namespace zel::player_ui::sdl
