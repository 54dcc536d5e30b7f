/*
 * Offers three ways to save a PNG that all end in the surface version, which writes the file and
 * loads it again. The renderer version first copies the target's pixels into a temporary surface,
 * and the pixel version wraps the caller's memory in one. Failures come back as results with a
 * message for the test to report.
 */
#include "tests/support/screenshot.h"

#include <SDL_image.h>

#include <system_error>

#include "player_ui/sdl/toolkit/draw/sdl_handles.h"

namespace zel::test {

std::filesystem::path screenshotFolder() { return ZEL_TEST_SCREENSHOT_DIR; }

::testing::AssertionResult saveScreenshot(SDL_Surface* surface, const std::string& name) {
  if (surface == nullptr) return ::testing::AssertionFailure() << "no surface for " << name;
  std::error_code error;
  // The error code is not looked at: a folder that already exists is fine, and one that cannot be
  // made shows up as a failed save just below.
  std::filesystem::create_directories(screenshotFolder(), error);
  const std::filesystem::path file = screenshotFolder() / (name + ".png");
  if (IMG_SavePNG(surface, file.c_str()) != 0)
    return ::testing::AssertionFailure() << "cannot save " << file << ": " << IMG_GetError();
  SDL_Surface* back = IMG_Load(file.c_str());
  if (back == nullptr)
    return ::testing::AssertionFailure() << "cannot read back " << file << ": " << IMG_GetError();
  // Compares the size only, not the pixels, and does so before the loaded surface is freed.
  const bool whole = back->w == surface->w && back->h == surface->h;
  SDL_FreeSurface(back);
  if (!whole) return ::testing::AssertionFailure() << file << " reads back at another size";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult saveScreenshot(SDL_Renderer* renderer, int width, int height,
                                          const std::string& name) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return ::testing::AssertionFailure() << SDL_GetError();
  const SDL_Rect area{0, 0, width, height};
  if (SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ABGR8888, surface->pixels,
                           surface->pitch) != 0) {
    SDL_FreeSurface(surface);
    return ::testing::AssertionFailure() << "cannot read the pixels: " << SDL_GetError();
  }
  ::testing::AssertionResult saved = saveScreenshot(surface, name);
  // Saving does not take over the surface, so it is freed here whether or not the file was
  // written.
  SDL_FreeSurface(surface);
  return saved;
}

std::expected<std::filesystem::path, std::string> saveScreenshot(
    const std::string& name, const std::vector<player_ui::sdl::Color>& pixels, int width,
    int height) {
  const std::filesystem::path path = screenshotFolder() / (name + ".png");
  const std::string failed = "cannot save screenshot " + path.string() + ": ";
  // The signs are checked first, because a negative width would turn into a huge std::size_t. The
  // product is computed in that wider type: 320 x 240 needs exactly 76800 pixels.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
    return std::unexpected(failed + "the pixels do not fill the size");
  // SDL only reads the pixels; the surface does not own them.
  const player_ui::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<player_ui::sdl::Color*>(pixels.data()), width, height, 32, width * 4,
      SDL_PIXELFORMAT_ABGR8888));
  if (!surface) return std::unexpected(failed + SDL_GetError());
  if (auto saved = saveScreenshot(surface.get(), name); !saved)
    return std::unexpected(failed + saved.message());
  return path;
}

}  // namespace zel::test
