#pragma once

// What a window draws with, without a window: SDL's software renderer into a surface, blending as
// a window does, and the program's font set. Benchmarks draw a frame with canvas(), or as a
// window draws its frames, recorded and drawn over the window's face, with windowFrame().

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/face_cache.h"
#include "player_ui/sdl/toolkit/render/frame_recorder.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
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
    face_ = std::make_unique<player_ui::sdl::FaceCache>(renderer_);
    width_ = width;
    height_ = height;
  }
  ~SoftwareWindow() {
    face_.reset();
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

  // A frame as an application window draws it: the window's clear, then `draw`, recorded and
  // drawn over the window's face. Every frame is drawn, also one the window would leave as it is
  // because it shows it already: benchmarks run faster than what they show moves.
  void windowFrame(const std::function<void(player_ui::sdl::Canvas&)>& draw) {
    using namespace player_ui::sdl;
    fonts_->setTextScale(1);
    FrameRecorder frame(*fonts_, 1, width_, height_);
    frame.clear(palette().background);
    draw(frame);
    face_->draw(std::move(frame.commands()), *fonts_, nullptr, 1, false);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<player_ui::sdl::FontSet> fonts_;
  std::unique_ptr<player_ui::sdl::FaceCache> face_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace zel::bench
