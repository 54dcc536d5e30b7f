#pragma once

// A real SDL window with the software renderer, whose pixels the tests read back. Tests that use
// it skip with a message when no display can be opened (scripts/test runs them on a virtual one).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/sdl_handles.h"

namespace zel::test {

class SdlWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;   // pixels
  static constexpr int kHeight = 240;  // pixels
  static constexpr player_ui::sdl::Color kBackground = player_ui::sdl::rgba(0, 0, 0);

  void SetUp() override {
    // The window's surface straight on X11, not behind a GL texture: the software renderer then
    // needs no GL driver at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no display for a window: " << SDL_GetError();
    videoStarted_ = true;
    window_ = SDL_CreateWindow("zel test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                               kHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    // As the window does before the views draw.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    clear();
  }

  void TearDown() override {
    // Freed before its renderer.
    target_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    // SDL_Quit, not only the video subsystem: it also shuts down the D-Bus connection that
    // video opens, which would otherwise be left for the leak checker to find.
    if (videoStarted_) SDL_Quit();
  }

  // From here to the end of the test the renderer draws into a texture of the given size and
  // the pixel readers read it: how a test gets a frame larger than the window.
  void drawIntoTexture(int width, int height) {
    target_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                    width, height));
    ASSERT_NE(target_, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(renderer_, target_.get()), 0) << SDL_GetError();
  }

  void clear(player_ui::sdl::Color color = kBackground) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, player_ui::sdl::redOf(color), player_ui::sdl::greenOf(color),
                           player_ui::sdl::blueOf(color), 255);
    SDL_RenderClear(renderer_);
  }

  // The pixels of the rectangle, row by row, as colour words.
  std::vector<player_ui::sdl::Color> pixels(SDL_Rect area) {
    std::vector<player_ui::sdl::Color> out(static_cast<std::size_t>(area.w) * area.h);
    const int read =
        SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ABGR8888, out.data(), area.w * 4);
    EXPECT_EQ(read, 0) << SDL_GetError();
    return out;
  }
  std::vector<player_ui::sdl::Color> allPixels() { return pixels(SDL_Rect{0, 0, kWidth, kHeight}); }
  player_ui::sdl::Color pixel(int x, int y) { return pixels(SDL_Rect{x, y, 1, 1})[0]; }

  // The bounding box of the pixels that are not the background; empty when there are none.
  SDL_Rect inkBox() {
    const std::vector<player_ui::sdl::Color> all = allPixels();
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (((all[static_cast<std::size_t>(y) * kWidth + x] ^ kBackground) & 0xFFFFFF) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
  }

  // Whether every pixel of the area is the background.
  bool untouched(SDL_Rect area) {
    for (const player_ui::sdl::Color c : pixels(area))
      if ((c & 0xFFFFFF) != (kBackground & 0xFFFFFF)) return false;
    return true;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;

 private:
  player_ui::sdl::TexturePtr target_;
  bool videoStarted_ = false;
};

// Colour words compared without alpha: the window's surface may have none.
inline std::uint32_t rgbOf(player_ui::sdl::Color c) { return c & 0xFFFFFF; }

}  // namespace zel::test
