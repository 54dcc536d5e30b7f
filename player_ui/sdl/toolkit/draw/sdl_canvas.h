#pragma once

#include <SDL.h>

#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
#include "player_ui/sdl/toolkit/logo/logo_cache.h"

namespace zel::player_ui::sdl {

// The canvas of one window for one frame: draws with the window's SDL renderer, hands text to the
// window's font set and logos to its logo cache, and multiplies every coordinate by the window's
// pixel density. The window makes one on the stack for each frame; it holds nothing of its own.
class SdlCanvas final : public Canvas {
 public:
  // None of these is owned. `logos` may be null: then no logo is drawn. `scale` is the window's
  // pixel density (physical pixels per logical unit) at the start of the frame.
  SdlCanvas(SDL_Renderer* renderer, FontSet& fonts, LogoCache* logos, float scale)
      : renderer_(renderer), fonts_(fonts), logos_(logos), scale_(scale) {}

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
};

}  // namespace zel::player_ui::sdl
