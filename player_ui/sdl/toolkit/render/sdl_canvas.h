#pragma once

#include <SDL.h>

#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/logo/logo_cache.h"
#include "player_ui/sdl/toolkit/text/font_set.h"

namespace zel::player_ui::sdl {

// The pixels a clip rectangle in logical units keeps at the pixel density `scale`: each edge
// rounded on its own, then truncated to whole pixels.
SDL_Rect clipPixels(const Rect& rect, float scale);

// The canvas of one window for one frame: draws with the window's SDL renderer, hands text to the
// window's font set and logos to its logo cache, and multiplies every coordinate by the window's
// pixel density. The window makes one on the stack for each frame; it holds nothing of its own.
class SdlCanvas final : public Canvas {
 public:
  // None of these is owned. `logos` may be null: then no logo is drawn. `scale` is the window's
  // pixel density (physical pixels per logical unit) at the start of the frame.
  // `mirrorHeight`, when above 0, is the height in pixels of a render target that is drawn upside
  // down (y becomes mirrorHeight - y) and copied to the window flipped back: OpenGL fills the
  // pixels on an edge through pixel centres by the edge's side in its own upward coordinates, so
  // only a target drawn the same way up as the window gets exactly the window's pixels.
  SdlCanvas(SDL_Renderer* renderer, FontSet& fonts, LogoCache* logos, float scale,
            int mirrorHeight = 0)
      : renderer_(renderer),
        fonts_(fonts),
        logos_(logos),
        scale_(scale),
        mirrorHeight_(mirrorHeight) {}

  void fillRect(const Rect& rect, Color color) override;
  void fillTriangle(Point a, Point b, Point c, Color color) override;
  void fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) override;

  void drawText(Point p, std::string_view text, Color color) override;
  void drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) override;
  float lineHeight() override;
  float textWidth(std::string_view text) override;

  void drawLargeText(Point p, std::string_view text, Color color) override;
  float largeLineHeight() override;
  float largeTextWidth(std::string_view text) override;

  void setTextScale(float factor) override;

  void drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) override;

  void setClip(const std::optional<Rect>& rect) override;

 private:
  SDL_Renderer* renderer_;
  FontSet& fonts_;
  LogoCache* logos_;
  float scale_;
  int mirrorHeight_;

  // A physical y coordinate on the target; `extent` is the height of what starts there.
  float targetY(float y, float extent = 0) const {
    return mirrorHeight_ > 0 ? static_cast<float>(mirrorHeight_) - y - extent : y;
  }
};

}  // namespace zel::player_ui::sdl
