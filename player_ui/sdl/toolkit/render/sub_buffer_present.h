#pragma once

// Presenting only what changed, where the frames are drawn on the CPU. Mesa's software
// rasteriser under X11 offers GLX_MESA_copy_sub_buffer: a rectangle of the back buffer copied to
// the window, the back buffer left as it is. A window that presents that way never swaps, so its
// back buffer always holds the last frame in full, and the next frame needs to draw and send only
// the pixels that changed. A swap leaves the back buffer undefined: whoever swaps draws the next
// frame whole. Elsewhere (a graphics driver, another video driver or renderer) there is no such
// presenter and windows swap as before. UI thread only.

#include <SDL.h>

#include <memory>
#include <span>

namespace zel::player_ui::sdl {

class SubBufferPresent {
 public:
  // The presenter of the window's renderer, or null where there is none. The renderer's context
  // must be current, as it is after SDL_CreateRenderer.
  static std::unique_ptr<SubBufferPresent> create(SDL_Window* window, SDL_Renderer* renderer);

  // Draws what the renderer has queued and copies the areas (pixels, top-left origin) of the
  // back buffer to the window. False, with nothing copied, when the window's context is not the
  // current one: then the caller swaps.
  bool present(SDL_Renderer* renderer, std::span<const SDL_Rect> areas);

 private:
  using CurrentDisplay = void* (*)();
  using CurrentDrawable = unsigned long (*)();
  using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

  SubBufferPresent(SDL_Window* window, CurrentDisplay display, CurrentDrawable drawable,
                   CopySubBuffer copy)
      : window_(window), display_(display), drawable_(drawable), copy_(copy) {}

  SDL_Window* window_;
  CurrentDisplay display_;
  CurrentDrawable drawable_;
  CopySubBuffer copy_;
};

}  // namespace zel::player_ui::sdl
