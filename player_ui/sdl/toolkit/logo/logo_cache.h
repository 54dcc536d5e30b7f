#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "player_ui/sdl/toolkit/draw/logo.h"
#include "player_ui/sdl/toolkit/draw/sdl_handles.h"

namespace zel::player_ui::sdl {

// One window's textures of the embedded images, one per image, made again only when it is wanted
// at another pixel size: a steady window rasterises each image once. UI thread only.
class LogoCache {
 public:
  // The renderer is the window's; it is not owned and must outlive the cache.
  explicit LogoCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  LogoCache(const LogoCache&) = delete;
  LogoCache& operator=(const LogoCache&) = delete;

  // The texture of the logo at width x height pixels, owned by the cache and valid until the
  // logo is next asked for at another size; null when it cannot be made (the cache unchanged).
  SDL_Texture* texture(Logo logo, int width, int height);

  // How many textures the cache holds.
  std::size_t textureCount() const { return entries_.size(); }

 private:
  struct Entry {
    Logo logo;
    int width;   // pixels
    int height;  // pixels
    TexturePtr texture;
  };

  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;  // at most one per logo
};

}  // namespace zel::player_ui::sdl
