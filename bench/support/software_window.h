#pragma once

// What a window draws with, without a window: SDL's software renderer into a surface, blending as
// a window does, and the program's font set. Benchmarks draw a frame with canvas().

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "player_ui/sdl/toolkit/draw/sdl_canvas.h"
#include "player_ui/sdl/toolkit/text/font_set.h"

namespace zel::bench {

class SoftwareWindow {
 public:
  // Ends the program when the font file cannot be opened: no figure would mean anything.
  SoftwareWindow(int width, int height, const char* fontFile) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    auto fonts = player_ui::sdl::FontSet::create(renderer_, fontFile);
    if (!fonts) {
      std::fprintf(stderr, "%s\n", fonts.error().c_str());
      std::abort();
    }
    fonts_ = std::move(*fonts);
  }
  ~SoftwareWindow() {
    fonts_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;

  player_ui::sdl::SdlCanvas canvas() {
    return player_ui::sdl::SdlCanvas(renderer_, *fonts_, nullptr, 1);
  }
  player_ui::sdl::FontSet& fonts() { return *fonts_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<player_ui::sdl::FontSet> fonts_;
};

}  // namespace zel::bench
