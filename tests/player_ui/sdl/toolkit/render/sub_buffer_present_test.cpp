// Presenting parts of a window's back buffer, with OpenGL drawing on the CPU as on a machine
// without a graphics driver: what reaches the screen is the areas asked for, the right way up,
// and a copy the X server refuses is a failure the window answers by swapping, not the end of
// the program. On an X server of its own, so that no other window covers the one read back.
// (OpenGL's library leaves allocations behind that the leak checker would report.)

#include "player_ui/sdl/toolkit/render/sub_buffer_present.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "player_ui/sdl/toolkit/draw/sdl_handles.h"
#include "tests/support/opengl_video.h"
#include "tests/support/x11_screen.h"

namespace zel::player_ui::sdl {
namespace {

#if !defined(__SANITIZE_ADDRESS__)
class SubBufferPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = test::OpenGlVideo::start(640, 480);
    ASSERT_TRUE(started) << started.error();
    video_ = std::move(*started);
    window_.reset(SDL_CreateWindow("zel", 0, 0, kWidth, kHeight, 0));
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    presenter_ = SubBufferPresent::create(window_.get(), renderer_.get());
    if (presenter_ == nullptr) GTEST_SKIP() << "no software OpenGL with sub-buffer copies here";
    settle();
  }

  void TearDown() override {
    presenter_.reset();
    renderer_.reset();
    window_.reset();
    video_.reset();
  }

  // Events handled and time for the X server to show what it was sent.
  void settle() {
    for (int i = 0; i < 10; ++i) {
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void fill(Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetRenderDrawColor(renderer_.get(), r, g, b, 255);
    SDL_RenderClear(renderer_.get());
  }

  // The screen's pixel at a point of the window, without its alpha.
  Color shownAt(const test::ScreenPixels& screen, int x, int y) const {
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window_.get(), &left, &top);
    return screen.pixels[static_cast<std::size_t>(top + y) * screen.width + left + x] & 0xFFFFFF;
  }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  WindowPtr window_;
  RendererPtr renderer_;
  std::unique_ptr<SubBufferPresent> presenter_;

 private:
  std::unique_ptr<test::OpenGlVideo> video_;
};

TEST_F(SubBufferPresentTest, OnlyTheAreasReachTheScreenTheRightWayUp) {
  fill(255, 0, 0);
  SDL_RenderPresent(renderer_.get());
  settle();
  // The whole back buffer blue, and only a band near the top sent.
  fill(0, 0, 255);
  const SDL_Rect band{40, 10, 100, 30};
  ASSERT_TRUE(presenter_->present(renderer_.get(), std::span(&band, 1)));
  settle();
  const auto screen = test::x11ScreenPixels();
  ASSERT_TRUE(screen) << screen.error();
  const Color red = 0x0000FF;  // ABGR without alpha
  const Color blue = 0xFF0000;
  EXPECT_EQ(shownAt(*screen, 41, 11), blue) << "inside the band";
  EXPECT_EQ(shownAt(*screen, 139, 39), blue) << "inside the band";
  EXPECT_EQ(shownAt(*screen, 41, 41), red) << "below the band";
  EXPECT_EQ(shownAt(*screen, 141, 20), red) << "right of the band";
  EXPECT_EQ(shownAt(*screen, 41, kHeight - 11), red) << "where the band would be upside down";
}

TEST_F(SubBufferPresentTest, ACopyTheServerRefusesIsAFailureNotTheEndOfTheProgram) {
  // SDL takes the new size at once; the back buffer keeps its old size until it is swapped.
  SDL_SetWindowSize(window_.get(), 2 * kWidth, 2 * kHeight);
  fill(0, 255, 0);
  const SDL_Rect all{0, 0, 2 * kWidth, 2 * kHeight};
  EXPECT_FALSE(presenter_->present(renderer_.get(), std::span(&all, 1)));
  // Swapped, the window goes on.
  SDL_RenderPresent(renderer_.get());
  settle();
  fill(0, 255, 0);
  const SDL_Rect corner{0, 0, 10, 10};
  EXPECT_TRUE(presenter_->present(renderer_.get(), std::span(&corner, 1)));
}
#endif

}  // namespace
}  // namespace zel::player_ui::sdl
