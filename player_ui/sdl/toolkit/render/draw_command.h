#pragma once

// One drawing call of a recorded frame, with what it needs to be drawn again through SdlCanvas
// exactly as it was asked for, and the pixels it may touch.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/logo.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

enum class DrawKind : std::uint8_t {
  Clear,            // the whole target in `color`, the clip ignored
  FillRect,         // rect, color
  FillTriangle,     // points, color
  FillRoundedRect,  // rect, radius, color at the top, bottom
  Text,             // points[0], text, color, the normal font at textScaleKey
  LargeText,        // the same in the large font
  Logo,             // logo, rect, alpha
};

struct DrawCommand {
  DrawKind kind = DrawKind::FillRect;
  Rect rect;             // logical units
  Point points[3] = {};  // logical units; a text's top-left corner in points[0]
  float radius = 0;
  Color color = 0;
  Color bottom = 0;
  Logo logo = Logo::Wide;
  std::uint8_t alpha = 0;
  int textScaleKey = 20;  // the font set's text scale x 20 when a text was drawn
  std::string text;       // as drawn: a fitted text already cut
  std::optional<Rect> clip;
  bool moving = false;     // drawn inside Canvas::beginMoving / endMoving
  SDL_Rect box{};          // pixels it may touch, within its clip; never empty
  std::uint64_t hash = 0;  // of everything above but `moving` and `box`

  // Equal commands draw equal pixels on equal pixels.
  bool sameDrawing(const DrawCommand& other) const {
    return hash == other.hash && kind == other.kind && rect == other.rect &&
           points[0] == other.points[0] && points[1] == other.points[1] &&
           points[2] == other.points[2] && radius == other.radius && color == other.color &&
           bottom == other.bottom && logo == other.logo && alpha == other.alpha &&
           textScaleKey == other.textScaleKey && text == other.text && clip == other.clip;
  }
};

}  // namespace zel::player_ui::sdl
