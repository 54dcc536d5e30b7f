#include "tests/support/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "player_ui/sdl/toolkit/draw/sdl_handles.h"

namespace zel::test {

std::expected<std::filesystem::path, std::string> saveScreenshot(
    const std::string& name, const std::vector<player_ui::sdl::Color>& pixels, int width,
    int height) {
  const std::filesystem::path folder = ZEL_SCREENSHOT_DIR;
  const std::filesystem::path path = folder / (name + ".png");
  const std::string failed = "cannot save screenshot " + path.string() + ": ";
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
    return std::unexpected(failed + "the pixels do not fill the size");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(failed + error.message());
  // SDL only reads the pixels; the surface does not own them.
  const player_ui::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<player_ui::sdl::Color*>(pixels.data()), width, height, 32, width * 4,
      SDL_PIXELFORMAT_ABGR8888));
  if (!surface) return std::unexpected(failed + SDL_GetError());
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    return std::unexpected(failed + SDL_GetError());
  return path;
}

}  // namespace zel::test
