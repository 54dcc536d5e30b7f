/*
 * Looks up a logo's texture by image and pixel size, and on a miss rasterises the image and
 * uploads it to the renderer. The new texture takes the place of the logo's previous one, so
 * alternating between two sizes rasterises every time.
 */
#include "player_ui/sdl/toolkit/logo/logo_cache.h"

#include <algorithm>

#include "player_ui/sdl/toolkit/logo/rasterize_logo.h"

namespace zel::player_ui::sdl {

SDL_Texture* LogoCache::texture(Logo logo, int width, int height) {
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [logo](const Entry& e) { return e.logo == logo; });
  if (entry != entries_.end() && entry->width == width && entry->height == height)
    return entry->texture.get();

  // The replacement is completed before the entry is touched, so a failure on the way leaves the
  // old texture and its size in place.
  const SurfacePtr surface = rasterizeLogo(logo, width, height);
  if (!surface) return nullptr;
  TexturePtr made(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!made) return nullptr;
  SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);

  if (entry == entries_.end()) {
    // Growing the vector moves the owning handles but not the textures, so pointers handed out for
    // other logos stay valid.
    entries_.push_back(Entry{logo, width, height, std::move(made)});
    return entries_.back().texture.get();
  }
  entry->width = width;
  entry->height = height;
  // The assignment destroys the old texture, which ends the life of pointers handed out for the
  // previous size.
  entry->texture = std::move(made);
  return entry->texture.get();
}

}  // namespace zel::player_ui::sdl
