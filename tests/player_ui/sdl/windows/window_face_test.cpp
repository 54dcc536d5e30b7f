// A window keeps the still part of its frames in a texture (its face) and draws only the rest
// afresh: every frame must show exactly the pixels the window would draw without the face, in a
// steady window, in one with something changing in every frame, and right after whatever makes
// the face wrong (theme, size, pixel density, a text, a control's state, lost render targets).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/face_cache.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/player_ui/sdl/windows/sample_panes.h"
#include "tests/support/fake_clock.h"
#include "tests/support/opengl_video.h"
#include "tests/support/screenshot.h"
#include "tests/support/x11_screen.h"

namespace zel::player_ui::sdl {
namespace {

// A counter that changes with every frame, on a panel, under a half-transparent bar that does
// not change: the bar must still be drawn after the counter in every frame.
class Ticker : public View {
 public:
  void layout(const Rect& r) override { rect = r; }
  void collectWidgets(std::vector<Widget*>&) override {}
  void tick() override {}
  void draw(Canvas& canvas) override {
    drawPanel(canvas, {rect.x + 10, rect.y + 10, rect.w - 20, rect.h - 20}, rgba(0, 0, 0), 6);
    canvas.drawLargeText({rect.x + 20, rect.y + 20}, std::to_string(frame), rgba(255, 225, 0));
    canvas.fillRoundedRect({rect.x + 15, rect.y + 40, rect.w - 30, 24.5f}, 5, rgba(255, 0, 0, 120),
                           rgba(0, 0, 255, 90));
  }

  Rect rect;
  int frame = 0;
};

// Two panes of real widgets and the ticker, as the one window shows its panes.
class WindowFace : public AppWindowTest {
 protected:
  WindowFace()
      : player(clock.function()),
        mixer(clock.function()),
        playerPane(
            &player, [] { return std::string("Player 1"); }, [] {}),
        mixerPane(&mixer, [] { return std::string("Crossfader"); }, {}) {}

  void TearDown() override {
    setDaylight(false);
    AppWindowTest::TearDown();
  }

  AppWindow* openPanes(int width = 760, int height = 480) {
    AppWindow* window = open({"zel", width, height, false, false, false});
    if (window == nullptr) return nullptr;
    window->host.addView(&playerPane, Rect{6, 6, 380, 460}, false);
    window->host.addView(&mixerPane, Rect{392, 6, 360, 250}, false);
    window->host.addView(&ticker, Rect{392, 262, 360, 120}, false);
    return window;
  }

  // The next frame drawn with the face, and the same frame drawn directly, into textures of
  // `density` times the window's size. Whether the face was used is kept in `faceUsed`.
  std::pair<std::vector<Color>, std::vector<Color>> frameBothWays(AppWindow& window,
                                                                  int density = 1) {
    window.face->setEnabled(true);
    std::vector<Color> withFace = renderIntoTexture(window, density);
    faceUsed = window.face->lastFrameUsedFace();
    faceCommands = window.face->lastFaceCommands();
    freshCommands = window.face->lastFreshCommands();
    window.face->setEnabled(false);
    std::vector<Color> direct = renderIntoTexture(window, density);
    window.face->setEnabled(true);
    return {std::move(withFace), std::move(direct)};
  }

  // Frames until the face has settled; each one as drawn directly.
  void settle(AppWindow& window, int density = 1) {
    for (int i = 0; i < 2 * FaceCache::kSettleFrames; ++i) {
      ++ticker.frame;
      const auto [withFace, direct] = frameBothWays(window, density);
      ASSERT_EQ(withFace, direct) << "frame " << i;
    }
    ASSERT_TRUE(faceUsed);
  }

  test::FakeClock clock;
  PlayerControls player;
  MixerControls mixer;
  Ticker ticker;
  PaneFrame playerPane;
  PaneFrame mixerPane;
  bool faceUsed = false;  // by the last frame drawn with the face
  std::size_t faceCommands = 0;
  std::size_t freshCommands = 0;
};

TEST_F(WindowFace, ASteadyWindowDrawsOnlyWhatChangesOverItsFaceAndShowsTheSamePixels) {
  AppWindow* window = openPanes();
  ASSERT_NE(window, nullptr);
  ASSERT_NO_FATAL_FAILURE(settle(*window));
  const std::size_t renders = window->face->faceRenders();
  for (int i = 0; i < 6; ++i) {
    ++ticker.frame;
    const auto [withFace, direct] = frameBothWays(*window);
    ASSERT_EQ(withFace, direct) << "frame " << i;
    EXPECT_TRUE(faceUsed);
  }
  // The face was not drawn again for the counter: only the counter, the bar over it and the
  // meters' segments (which move by themselves) are drawn afresh, the rest comes from the face.
  EXPECT_EQ(window->face->faceRenders(), renders);
  EXPECT_GT(faceCommands, freshCommands) << faceCommands << " " << freshCommands;
  const auto saved = test::saveScreenshot("window_face_steady", frameBothWays(*window).first,
                                          targetWidth_, targetHeight_);
  ASSERT_TRUE(saved.has_value()) << saved.error();
}

TEST_F(WindowFace, WhatMakesTheFaceWrongShowsInTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(AppWindow&)> change;
    int density;        // of the frames after the change
    bool pixelsChange;  // the frame after differs from the one before
  };
  const std::vector<Case> cases = {
      {"theme", [](AppWindow&) { setDaylight(true); }, 1, true},
      {"a text, as a language or a track gives",
       [this](AppWindow&) { player.load.label = "Laden"; }, 1, true},
      {"a control's state", [this](AppWindow&) { player.keylock.checked = false; }, 1, true},
      {"size", [](AppWindow& w) { SDL_SetWindowSize(w.window.get(), 700, 440); }, 1, true},
      {"pixel density", [](AppWindow&) {}, 2, true},
      {"lost render targets", [](AppWindow& w) { w.dropFace(); }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppWindow* window = openPanes();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(settle(*window));
    const std::vector<Color> before = frameBothWays(*window).second;
    const std::size_t renders = window->face->faceRenders();

    c.change(*window);
    const auto [withFace, direct] = frameBothWays(*window, c.density);
    EXPECT_EQ(withFace, direct) << "the frame right after the change";
    if (c.pixelsChange) {
      EXPECT_NE(direct, before);
    }
    ASSERT_NO_FATAL_FAILURE(settle(*window, c.density));
    EXPECT_GT(window->face->faceRenders(), renders) << "the face was drawn again";

    setDaylight(false);
    player.load.label = "Load";
    player.keylock.checked = true;
  }
}

TEST_F(WindowFace, AWindowThatShowsItsFrameAlreadyIsNotDrawnAgainUntilShownAgainOrChanged) {
  AppWindow* window = openPanes();
  ASSERT_NE(window, nullptr);
  const auto drawnOver = [&](int frames) {
    const std::size_t before = window->face->framesDrawn();
    for (int i = 0; i < frames; ++i) window->renderFrame();
    return window->face->framesDrawn() - before;
  };
  // Just shown, the window draws every frame for a while: the X server may drop what is drawn
  // before it shows the window.
  const int shown = FaceCache::kDrawnAfterShown;
  EXPECT_EQ(drawnOver(shown), static_cast<std::size_t>(shown)) << "a window just shown";
  EXPECT_EQ(drawnOver(3), 0u) << "the frame it shows, three times";
  ++ticker.frame;
  EXPECT_EQ(drawnOver(3), 1u) << "a changed counter";

  for (const Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window->window.get());
    window->handleEvent(e);
    EXPECT_EQ(drawnOver(shown), static_cast<std::size_t>(shown)) << "window event " << int{event};
    EXPECT_EQ(drawnOver(3), 0u) << "after window event " << int{event};
  }

  // Drawn into a texture of the caller's, a frame leaves the window's own pixels behind.
  renderIntoTexture(*window);
  SDL_SetRenderTarget(window->renderer.get(), nullptr);
  EXPECT_EQ(drawnOver(3), 1u) << "after a frame drawn into a texture";

  // The window with vsync paces the main loop: it presents every frame.
  window->usesVsync = true;
  EXPECT_EQ(drawnOver(3), 3u) << "with vsync";
}

#if !defined(__SANITIZE_ADDRESS__)
// What the window shows on the screen, with OpenGL drawing on the CPU as on a machine without a
// graphics driver: the face is drawn upside down into its texture so that OpenGL fills the very
// pixels it fills in the window, and once the window has settled it draws and sends only the
// parts that changed since its last frame, into a back buffer it never swaps. Blending may round a
// level differently, no more. On an X server of its own, so that no other test's window covers
// the one read back. (OpenGL's library leaves allocations behind that the leak checker would
// report.)
class WindowFaceOnOpenGl : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = test::OpenGlVideo::start(1024, 768);
    ASSERT_TRUE(started) << started.error();
    video_ = std::move(*started);
    auto made = AppWindow::create({"zel", 760, 480, false, false, false}, ZEL_TEST_FONT_FILE);
    ASSERT_TRUE(made) << made.error();
    window_ = std::move(*made);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window_->renderer.get(), &info);
    if (std::string(info.name) != "opengl") GTEST_SKIP() << "no OpenGL renderer: " << info.name;
    window_->host.addView(&player, Rect{6, 6, 380, 460}, false);
    window_->host.addView(&mixer, Rect{392, 6, 360, 250}, false);
    window_->host.addView(&ticker, Rect{392, 262, 360, 120}, false);
  }

  void TearDown() override {
    window_.reset();
    video_.reset();
  }

  // Frames with a counter that runs, so that every frame is drawn; `change` comes before frame
  // `changeAt`. Both ways end on the same count. Whether the last frame drew only parts of the
  // window is kept in `drewParts`, the share of the window it drew in `partsShare`.
  std::expected<test::ScreenPixels, std::string> shown(
      bool withFace, int frames, int changeAt = -1,
      const std::function<void(AppWindow&)>& change = {}) {
    AppWindow& window = *window_;
    window.face->setEnabled(withFace);
    for (int i = 0; i < frames; ++i) {
      if (i == changeAt) change(window);
      ticker.frame = i;
      window.renderFrame();
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0)
        if (event.type == SDL_WINDOWEVENT) window.handleEvent(event);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(window.face->lastFrameUsedFace(), withFace);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.window.get(), &width, &height);
    double drawn = 0;
    for (const SDL_Rect& area : window.face->lastAreas()) drawn += double(area.w) * area.h;
    partsShare = drawn / (double(width) * height);
    drewParts = partsShare < 1;
    return test::x11ScreenPixels();
  }

  // Pixels of the window's rectangle on the screen whose levels differ by more than rounding.
  int beyondRounding(const test::ScreenPixels& a, const test::ScreenPixels& b) const {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_->window.get(), &x, &y);
    SDL_GetWindowSize(window_->window.get(), &width, &height);
    EXPECT_LE(x + width, a.width);
    EXPECT_LE(y + height, a.height);
    int differing = 0;
    for (int row = y; row < std::min(y + height, a.height); ++row) {
      for (int column = x; column < std::min(x + width, a.width); ++column) {
        const std::size_t at = static_cast<std::size_t>(row) * a.width + column;
        for (int shift = 0; shift < 24; shift += 8) {
          const int levels = static_cast<int>((a.pixels[at] >> shift) & 0xFF) -
                             static_cast<int>((b.pixels[at] >> shift) & 0xFF);
          if (std::abs(levels) > 2) {
            ++differing;
            break;
          }
        }
      }
    }
    return differing;
  }

  test::FakeClock clock;
  PlayerControls player{clock.function()};
  MixerControls mixer{clock.function()};
  Ticker ticker;
  std::unique_ptr<AppWindow> window_;
  bool drewParts = false;
  double partsShare = 1;

 private:
  std::unique_ptr<test::OpenGlVideo> video_;
};

TEST_F(WindowFaceOnOpenGl, TheScreenShowsWhatTheWindowDrawsDirectly) {
  const auto withFace = shown(true, 2 * FaceCache::kSettleFrames);
  const auto direct = shown(false, 2 * FaceCache::kSettleFrames);
  ASSERT_TRUE(withFace && direct) << (withFace ? direct.error() : withFace.error());
  EXPECT_EQ(beyondRounding(*withFace, *direct), 0);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_->window.get(), &x, &y);
  std::vector<Color> shownPixels;
  for (int row = y; row < y + 480; ++row)
    for (int column = x; column < x + 760; ++column)
      shownPixels.push_back(
          withFace->pixels[static_cast<std::size_t>(row) * withFace->width + column]);
  const auto saved = test::saveScreenshot("window_face_opengl", shownPixels, 760, 480);
  ASSERT_TRUE(saved.has_value()) << saved.error();
}

// A settled window sends only what changed; the screen shows what it would show were every frame
// drawn whole, also right after the face changed or the window took another size.
TEST_F(WindowFaceOnOpenGl, AWindowThatSendsOnlyWhatChangedShowsWhatItDrawsDirectly) {
  struct Case {
    const char* name;
    std::function<void(AppWindow&)> change;
  };
  const std::vector<Case> cases = {
      {"a counter that runs", {}},
      {"a control's state", [this](AppWindow&) { player.keylock.checked = !player.keylock.checked; }},
      {"size", [](AppWindow& w) { SDL_SetWindowSize(w.window.get(), 700, 440); }},
  };
  const int settled = FaceCache::kDrawnAfterShown + 2 * FaceCache::kSettleFrames;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetWindowSize(window_->window.get(), 760, 480);
    player.keylock.checked = true;
    const int changeAt = c.change ? settled : -1;
    const int frames = c.change ? 2 * settled + FaceCache::kSettleFrames : settled;
    const auto direct = shown(false, frames, changeAt, c.change);
    SDL_SetWindowSize(window_->window.get(), 760, 480);
    player.keylock.checked = true;
    const auto withFace = shown(true, frames, changeAt, c.change);
    ASSERT_TRUE(withFace && direct) << (withFace ? direct.error() : withFace.error());
    EXPECT_TRUE(drewParts) << "the window drew and sent all of its last frame";
    EXPECT_LT(partsShare, 0.25) << "the window drew more than the counter and the meters";
    EXPECT_EQ(beyondRounding(*withFace, *direct), 0);
  }
}
#endif

}  // namespace
}  // namespace zel::player_ui::sdl
