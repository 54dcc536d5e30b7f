#pragma once

#include <string_view>

#include "player_ui/sdl/toolkit/draw/logo.h"

namespace zel::player_ui::sdl {

// The SVG text of an embedded image: one svg element with a viewBox and no width or height,
// gradients in defs, paths (and, for the square icon, one rect). Empty for any other value.
//   Wide:   viewBox "362 49 1455 550"
//   Square: viewBox "365 60 526 526"
std::string_view logoSvg(Logo logo);

}  // namespace zel::player_ui::sdl
