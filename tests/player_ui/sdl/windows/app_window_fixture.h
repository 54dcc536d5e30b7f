#pragma once

// Real application windows on the test display. Tests that use it skip with a message when no
// display can be opened (scripts/test and tests/support/on_display give them a virtual one).
// Frames can be drawn into a texture the test reads back: the window's own buffer is undefined
// after it is presented, and a texture larger than the window is how a test gets a renderer
// with more pixels than the window has units (a high-density screen).

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/sdl_handles.h"
#include "player_ui/sdl/windows/app_window.h"
#include "tests/support/eventually.h"
#include "tests/support/x11_window_property.h"

namespace zel::player_ui::sdl {

class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests are about X11 windows: SDL left to choose falls back to a driver without
    // windows on screen whenever the X server happens to refuse it.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // The software renderer on the window's own surface: no GL driver behind the window, whose
    // library leaves allocations behind when SDL unloads it (the leak checker would see them).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no display for a window: " << SDL_GetError();
    videoStarted_ = true;
  }

  void TearDown() override {
    target_.reset();
    windows_.clear();
    // The program leaves SDL to its own start-up code; a test quits it whole, which also ends
    // the D-Bus connection video opens.
    if (videoStarted_) SDL_Quit();
  }

  // A window that lives until the end of the test; null (and a failure) when it cannot open.
  AppWindow* open(const WindowOptions& options) {
    auto window = AppWindow::create(options, ZEL_TEST_FONT_FILE);
    if (!window) {
      ADD_FAILURE() << window.error();
      return nullptr;
    }
    windows_.push_back(std::move(*window));
    // Shown, with a window manager also framed: until then it would ignore what is asked of it.
    SDL_Window* shown = windows_.back()->window.get();
    EXPECT_TRUE(pumpUntil([shown] { return zel::test::x11WindowViewable(shown); }));
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    return windows_.back().get();
  }

  // Handles SDL's events until the condition holds or the time is up; whether it holds.
  static bool pumpUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    return zel::test::eventually(
        [&done] {
          SDL_Event event;
          while (SDL_PollEvent(&event) != 0) {
          }
          return done();
        },
        limit);
  }

  // Draws one frame of the window into a texture `density` times the window's size and returns
  // its pixels, row by row; the texture stays the renderer's target until the next call.
  std::vector<Color> renderIntoTexture(AppWindow& window, int density = 1) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.window.get(), &w, &h);
    targetWidth_ = w * density;
    targetHeight_ = h * density;
    SDL_Renderer* renderer = window.renderer.get();
    SDL_SetRenderTarget(renderer, nullptr);
    target_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                    targetWidth_, targetHeight_));
    EXPECT_NE(target_, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(renderer, target_.get());
    window.renderFrame();
    std::vector<Color> pixels(static_cast<std::size_t>(targetWidth_) * targetHeight_);
    const SDL_Rect all{0, 0, targetWidth_, targetHeight_};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                                   targetWidth_ * 4),
              0)
        << SDL_GetError();
    return pixels;
  }

  // A pixel of the last texture drawn, alpha left out.
  Color rgbAt(const std::vector<Color>& pixels, int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * targetWidth_ + x] & 0xFFFFFF;
  }

  int targetWidth_ = 0;
  int targetHeight_ = 0;

 private:
  TexturePtr target_;  // freed before the windows and their renderers
  std::vector<std::unique_ptr<AppWindow>> windows_;
  bool videoStarted_ = false;
};

}  // namespace zel::player_ui::sdl
