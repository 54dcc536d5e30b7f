/*
 * Shuts down the font library before the video subsystem, each only when its flag is set.
 */
#include "player_ui/sdl/app/sdl_init_guard.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace zel::player_ui::sdl {

SdlInitGuard::~SdlInitGuard() {
  if (ttfInitialised) TTF_Quit();
  if (sdlInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace zel::player_ui::sdl
