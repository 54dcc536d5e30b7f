#pragma once

// SDL's video on an X server of its own, with OpenGL as the renderer, as on a machine without a
// graphics driver (Mesa draws on the CPU): for tests that read back what the screen shows, which
// no other test's window may cover. SDL quits before its display goes.

#include <SDL.h>
#include <stdlib.h>

#include <expected>
#include <memory>
#include <string>

#include "tests/support/managed_display.h"

namespace zel::test {

class OpenGlVideo {
 public:
  // Errors: the display's own, or "cannot start SDL's video: <why>".
  static std::expected<std::unique_ptr<OpenGlVideo>, std::string> start(int width, int height) {
    auto display = ManagedDisplay::start(width, height);
    if (!display) return std::unexpected(display.error());
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return std::unexpected(std::string("cannot start SDL's video: ") + SDL_GetError());
    return std::unique_ptr<OpenGlVideo>(new OpenGlVideo(std::move(*display)));
  }

  ~OpenGlVideo() { SDL_Quit(); }
  OpenGlVideo(const OpenGlVideo&) = delete;
  OpenGlVideo& operator=(const OpenGlVideo&) = delete;

 private:
  explicit OpenGlVideo(std::unique_ptr<ManagedDisplay> display) : display_(std::move(display)) {}

  std::unique_ptr<ManagedDisplay> display_;  // destroyed after SDL quit
};

}  // namespace zel::test
