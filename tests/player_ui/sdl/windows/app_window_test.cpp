// Application windows on the test display: the title and icon the window manager sees, the
// pixel density taken from the renderer, a pane frame's title bar and close button in pixels,
// full screen and back, placement, vsync, events handed to the views and the text-input switch.

#include "player_ui/sdl/windows/app_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/player_ui/sdl/windows/probe_view.h"
#include "tests/support/managed_display.h"
#include "tests/support/sdl_events.h"
#include "tests/support/x11_window_property.h"

namespace zel::player_ui::sdl {
namespace {

// The title and the icon are read back from the X server as well as from SDL, since SDL's own
// record would hold the title even if it never reached the window manager. The first of the three
// flags after the size asks for vsync, off here.
TEST_F(AppWindowTest, OpensWithItsTitleAndIcon) {
  // A title beyond ASCII (Xlib drops some punctuation, such as dashes, from the window manager's
  // UTF-8 title while the process runs in the C locale; letters of any script pass).
  const std::string title = "Проигрыватель 1";
  AppWindow* window = open({title, 640, 400, false, false, false});
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window->window.get()), title.c_str());
  EXPECT_EQ(window->contentRect(), (Rect{0, 0, 640, 400}));
  const Uint32 flags = SDL_GetWindowFlags(window->window.get());
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_NE(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
  EXPECT_FALSE(window->usesVsync);

  const auto name = test::x11WindowProperty(window->window.get(), "_NET_WM_NAME");
  ASSERT_TRUE(name.has_value()) << "the window manager sees no title";
  EXPECT_EQ(name->format, 8);
  // A property of format 8 carries one byte per item, so the items joined up are the UTF-8 title
  // as it was sent.
  EXPECT_EQ(std::string(name->items.begin(), name->items.end()), title);

  // _NET_WM_ICON: width, height, then one ARGB word per pixel.
  const auto icon = test::x11WindowProperty(window->window.get(), "_NET_WM_ICON");
  ASSERT_TRUE(icon.has_value()) << "the window has no icon";
  ASSERT_EQ(icon->format, 32);
  // The two size words and 65536 pixels make 65538 items. This check is fatal because the lines
  // below index into the items.
  ASSERT_EQ(icon->items.size(), 2u + 256u * 256u);
  EXPECT_EQ(icon->items[0], 256);
  EXPECT_EQ(icon->items[1], 256);
  std::size_t opaque = 0;
  std::size_t clear = 0;
  for (std::size_t i = 2; i < icon->items.size(); ++i) {
    // Alpha is the top byte of the ARGB word. The mask keeps just those 8 bits, even where the
    // 32-bit word was sign-extended on its way into the wider integer.
    const std::int64_t alpha = (icon->items[i] >> 24) & 0xFF;
    if (alpha == 0xFF) ++opaque;
    if (alpha == 0) ++clear;
  }
  // At least a quarter of the picture, more than 16384 pixels, has to be solid. Half-transparent
  // edge pixels count neither as solid nor as clear.
  EXPECT_GT(opaque, 256u * 256u / 4) << "the icon is nearly empty";
  EXPECT_GT(clear, 0u) << "the icon is a plain square";
}

TEST_F(AppWindowTest, AFontThatCannotBeOpenedLeavesNoWindowBehind) {
  const std::string missing = "/nonexistent/zel-font.ttf";
  const auto failed = AppWindow::create({"zel", 320, 200, false, false, false}, missing);
  ASSERT_FALSE(failed.has_value());
  // rfind from position 0 matches only at the start, so this is a prefix test. What follows the
  // colon is the reason given for the failure, and its wording is left open.
  EXPECT_EQ(failed.error().rfind("cannot open font " + missing + ": ", 0), 0u) << failed.error();

  // SDL numbers windows in turn: the one before this one is gone.
  AppWindow* next = open({"zel", 320, 200, false, false, false});
  ASSERT_NE(next, nullptr);
  const Uint32 id = SDL_GetWindowID(next->window.get());
  // This also holds when the failed attempt gave up before making a window: the next window then
  // has the id 1, and 0 belongs to no window.
  EXPECT_EQ(SDL_GetWindowFromID(id - 1), nullptr);
}

TEST_F(AppWindowTest, PixelDensityFollowsTheRenderersOutput) {
  ProbeView left("left", nullptr);
  ProbeView right("right", nullptr);
  constexpr Color kFill = 0xFF202020;
  left.fill = kFill;
  right.fill = kFill;
  AppWindow* window = open({"zel", 400, 300, false, false, false});
  ASSERT_NE(window, nullptr);
  window->host.addView(&left, Rect{0, 0, 200, 300}, false);
  window->host.addView(&right, Rect{200, 0, 200, 300}, false);
  // Nothing is redirected yet: the renderer draws to the window itself, which has one pixel per
  // unit on this display.
  EXPECT_FLOAT_EQ(window->pixelDensity(), 1);

  // rgbAt drops the alpha, so every colour compared with it has to be masked the same way.
  const Color focus = palette().focusOutline & 0xFFFFFF;
  // The window stays 400 x 300 while the texture grows with the density: at 2 it is 800 x 600, and
  // 800 pixels over 400 units give back 2. Going through several densities in one window also
  // shows that the fonts' scale is renewed and not kept from the first frame.
  for (const int density : {1, 2, 3}) {
    const std::vector<Color> pixels = renderIntoTexture(*window, density);
    EXPECT_FLOAT_EQ(window->pixelDensity(), static_cast<float>(density));
    EXPECT_FLOAT_EQ(window->fonts->displayScale(), static_cast<float>(density));
    EXPECT_EQ(left.laidOut, (Rect{0, 0, 200, 300})) << "views stay in logical units";
    // The focus frame's 2-unit strip is 2 x density pixels.
    const int mid = 150 * density;
    // At density 3 the columns 0 to 5 are the strip and column 6 is the first of the view's own
    // fill. The strip is looked for on the left view, which was added first.
    for (int x = 0; x < 2 * density; ++x)
      EXPECT_EQ(rgbAt(pixels, x, mid), focus) << "density " << density << ", x " << x;
    EXPECT_EQ(rgbAt(pixels, 2 * density, mid), kFill & 0xFFFFFF) << "density " << density;
  }
}

// The window is drawn at density 1, so pixel positions are the frame's own units. Column 100
// serves for the vertical measurements because it lies far from the close button at the right.
TEST_F(AppWindowTest, APaneFramesTitleBarAndCloseButtonInPixels) {
  ProbeView inner("inner", nullptr);
  constexpr Color kFill = 0xFF403020;
  inner.fill = kFill;
  PaneFrame frame(&inner, [] { return std::string(); }, [] {});
  AppWindow* window = open({"zel", 400, 300, false, false, false});
  ASSERT_NE(window, nullptr);
  window->host.addView(&frame, Rect{0, 0, 400, 300}, false);
  const std::vector<Color> pixels = renderIntoTexture(*window);
  const Palette& colours = palette();
  const Color title = colours.paneTitle & 0xFFFFFF;
  const Color border = colours.paneBorder & 0xFFFFFF;

  // The border, then the title bar from y 1 to 30, then the view.
  EXPECT_EQ(rgbAt(pixels, 100, 0), border);
  EXPECT_EQ(rgbAt(pixels, 0, 100), border);
  EXPECT_EQ(rgbAt(pixels, 399, 100), border);
  EXPECT_EQ(rgbAt(pixels, 100, 299), border);
  int titleTop = -1;
  int titleBottom = -1;
  // The scan runs over the whole height and keeps the last match, so title colour showing up again
  // further down would push titleBottom past 30 and fail the test.
  for (int y = 0; y < 300; ++y) {
    if (rgbAt(pixels, 100, y) != title) continue;
    if (titleTop < 0) titleTop = y;
    titleBottom = y;
  }
  EXPECT_EQ(titleTop, 1);
  EXPECT_EQ(titleBottom, 30);
  EXPECT_EQ(rgbAt(pixels, 100, 31), kFill & 0xFFFFFF);

  // The close button: 24 x 24, 3 from the title bar's right and top edges. Its face's corners
  // are round, so it is measured across its middle both ways.
  int left = -1;
  int right = -1;
  // Row 16 is the button's middle, 4 + 12. Whatever is neither title bar nor border counts as
  // button, the mark included, so a mark crossing the row leaves no hole in the measurement.
  for (int x = 300; x < 400; ++x) {
    const Color c = rgbAt(pixels, x, 16);
    if (c == title || c == border) continue;
    if (left < 0) left = x;
    right = x;
  }
  int top = -1;
  int bottom = -1;
  // Column 384 is the middle, 372 + 12. The scan stops before row 31, where the view begins: its
  // fill is neither title nor border colour and would be taken for the button.
  for (int y = 0; y < 31; ++y) {
    const Color c = rgbAt(pixels, 384, y);
    if (c == title || c == border) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  // The right border is column 399, so the title bar ends at 398. Columns 396 to 398 are the gap
  // of 3, and 372 to 395 are the 24 of the button. From the top, rows 1 to 3 are the gap and 4 to
  // 27 the button.
  EXPECT_EQ(left, 372);
  EXPECT_EQ(right, 395);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 27);
  // Its mark shows in the text colour (blended at its edges), in the middle of the button.
  const auto nearText = [&colours](Color c) {
    // Each channel may differ by up to 48 of 255, which lets in pixels blended a little with the
    // button's face.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 48; };
    return close(redOf(c), redOf(colours.text)) && close(greenOf(c), greenOf(colours.text)) &&
           close(blueOf(c), blueOf(colours.text));
  };
  int marked = 0;
  // Both limits start outside the button, so the first marked pixel replaces them. With no pixel
  // marked the middle comes to (400 - 1) / 2 = 199, which fails the check on the centre too.
  int markLeft = 400;
  int markRight = -1;
  for (int y = 4; y < 28; ++y) {
    for (int x = 372; x < 396; ++x) {
      if (!nearText(rgbAt(pixels, x, y))) continue;
      ++marked;
      markLeft = std::min(markLeft, x);
      markRight = std::max(markRight, x);
    }
  }
  EXPECT_GT(marked, 4) << "the close button shows no \u00D7";
  // The integer division rounds down: a mark as wide as the button, 372 to 395, gives 767 / 2 =
  // 383. The tolerance of 1 allows for that.
  EXPECT_LE(std::abs((markLeft + markRight) / 2 - 384), 1) << markLeft << " to " << markRight;
}

// Full screen and the keyboard focus are the window manager's work: these run on a display of
// their own with one.
class ManagedWindowTest : public AppWindowTest {
 protected:
  // The display has to run before the base class starts SDL's video, which connects to a display
  // as it starts. A skip here returns before that, and TearDown then finds neither video nor
  // display to end.
  void SetUp() override {
    auto display = test::ManagedDisplay::start(1600, 900);
    if (!display) GTEST_SKIP() << "no display with a window manager: " << display.error();
    display_ = std::move(*display);
    AppWindowTest::SetUp();
  }
  void TearDown() override {
    // The windows and SDL go first, while the X server they are connected to still runs. The other
    // order would take the server away from under open windows.
    AppWindowTest::TearDown();
    display_.reset();
  }

  // Makes a condition for pumpUntil. It copies its arguments, as it is called after this function
  // has returned, and reads the placement anew at each poll.
  static std::function<bool()> sizeIs(AppWindow* window, int w, int h) {
    return [window, w, h] {
      const Placement p = window->placement();
      return p.w == w && p.h == h;
    };
  }
  // For failure messages: gtest evaluates it only once a check has failed, so it tells the size
  // the window had when the wait ran out.
  static std::string sizeText(AppWindow* window) {
    const Placement p = window->placement();
    return std::to_string(p.w) + " x " + std::to_string(p.h);
  }

 private:
  std::unique_ptr<test::ManagedDisplay> display_;
};

TEST_F(ManagedWindowTest, FullScreenAndBackToTheSameSize) {
  AppWindow* window = open({"zel", 640, 400, false, false, false});
  ASSERT_NE(window, nullptr);
  window->setFullscreen(true);
  // Going full screen is a request that the window manager carries out later, so the size is
  // polled for and not read at once.
  EXPECT_TRUE(pumpUntil(sizeIs(window, 1600, 900))) << sizeText(window);
  // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and shares one with plain
  // SDL_WINDOW_FULLSCREEN. Comparing with the whole value tells the two apart, which a test for
  // non-zero would not.
  EXPECT_EQ(SDL_GetWindowFlags(window->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_EQ(window->contentRect(), (Rect{0, 0, 1600, 900}));
  // The renderer follows: a full-screen frame is no blown-up window.
  EXPECT_TRUE(pumpUntil([window] { return window->pixelDensity() == 1; }))
      << window->pixelDensity();

  window->setFullscreen(false);
  // The test passes no size on the way back: the 640 x 400 has to come from what the window had
  // before.
  EXPECT_TRUE(pumpUntil(sizeIs(window, 640, 400))) << sizeText(window);
  EXPECT_EQ(SDL_GetWindowFlags(window->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(window->contentRect(), (Rect{0, 0, 640, 400}));
}

TEST_F(ManagedWindowTest, OpensFullScreenWhenAsked) {
  // Both full screen and maximised are asked for, to see which of them the window follows.
  AppWindow* full = open({"full", 640, 400, false, true, true});
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(pumpUntil(sizeIs(full, 1600, 900))) << sizeText(full);
  EXPECT_NE(SDL_GetWindowFlags(full->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_FALSE(full->isMaximized()) << "full screen wins over maximised";
}

TEST_F(AppWindowTest, PlacementBesideAndCascaded) {
  AppWindow* first = open({"first", 400, 300, false, false, false});
  AppWindow* second = open({"second", 300, 200, false, false, false});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->setPlacement({100, 120, 420, 310});
  // The wanted placement is captured by value, since the callers pass temporaries that are gone by
  // the time of later polls.
  const auto placedAt = [](AppWindow* window, Placement wanted) {
    return [window, wanted] { return window->placement() == wanted; };
  };
  // Fatal, because the two placements below are worked out from where the first window really is.
  ASSERT_TRUE(pumpUntil(placedAt(first, {100, 120, 420, 310})));
  second->placeRightOf(*first);
  // The left edge is the first window's right edge plus a gap of 16, so 536. The top is shared,
  // and the second window keeps its own 300 x 200.
  EXPECT_TRUE(pumpUntil(placedAt(second, {100 + 420 + 16, 120, 300, 200})));
  second->cascadeFrom(*first);
  // A cascaded window sits 40 units right of and below the other: 100 + 40 and 120 + 40.
  EXPECT_TRUE(pumpUntil(placedAt(second, {140, 160, 300, 200})));
  second->restoreSize(350, 250);
  // Only the size changes; the window stays where the cascade put it.
  EXPECT_TRUE(pumpUntil(placedAt(second, {140, 160, 350, 250})));
}

TEST_F(AppWindowTest, VsyncIsOnlyWhatTheRendererAccepted) {
  AppWindow* window = open({"zel", 320, 200, true, false, false});
  ASSERT_NE(window, nullptr);
  const auto rendererVsync = [window] {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(window->renderer.get(), &info);
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  };
  // The renderer may turn vsync down, so the test does not demand it. It demands that the window's
  // flag agrees with what the renderer reports.
  EXPECT_EQ(window->usesVsync, rendererVsync());
  window->setVsync(false);
  EXPECT_FALSE(window->usesVsync);
  EXPECT_FALSE(rendererVsync());
  window->setVsync(true);
  EXPECT_EQ(window->usesVsync, rendererVsync());
}

using test::keyEvent;

TEST_F(AppWindowTest, EventsReachTheViewsAsInputRecords) {
  ProbeView view("view", nullptr);
  TextButton button("CUE");
  button.rect = {100, 100, 100, 50};
  view.widgets = {&button};
  AppWindow* window = open({"zel", 400, 300, false, false, false});
  ASSERT_NE(window, nullptr);
  window->host.addView(&view, std::nullopt, false);
  window->renderFrame();

  // A finger's position is a fraction of the window's size.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 3;
  finger.tfinger.fingerId = 1;
  finger.tfinger.x = 0.375f;  // 150 of 400
  finger.tfinger.y = 0.4f;    // 120 of 300
  // The point becomes 150, 120, inside the button, which covers 100 to 200 across and 100 to 150
  // down.
  window->handleEvent(finger);
  EXPECT_TRUE(button.pressed);
  // The finger lifts where it went down, still on the button, and that makes the press a click.
  finger.type = SDL_FINGERUP;
  window->handleEvent(finger);
  EXPECT_TRUE(button.clicked);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 120;
  motion.motion.y = 110;
  window->handleEvent(motion);
  EXPECT_EQ(window->host.router.hovered, &button);
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  // No motion event follows a pointer that has left the window, so the leave event itself has to
  // clear the hover.
  window->handleEvent(leave);
  EXPECT_EQ(window->host.router.hovered, nullptr);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise amount is set and the whole-step field stays 0, so the scroll arrives only if
  // the window reads the precise one. The position likewise comes from the wheel event, not from
  // the motion before it.
  wheel.wheel.preciseY = 1;
  wheel.wheel.mouseX = 50;
  wheel.wheel.mouseY = 60;
  window->handleEvent(wheel);
  EXPECT_EQ(view.wheels, (std::vector<ProbeView::Wheel>{{{50, 60}, 1}}));

  SDL_Event right{};
  right.type = SDL_MOUSEBUTTONDOWN;
  right.button.button = SDL_BUTTON_RIGHT;
  right.button.x = 70;
  right.button.y = 80;
  window->handleEvent(right);
  // A right press arrives as a context click and not as a press on a widget. Comparing the whole
  // list also shows that it came exactly once.
  EXPECT_EQ(view.contextClicks, (std::vector<Point>{{70, 80}}));
  EXPECT_FALSE(button.pressed);

  // The window keeps the held cue between the press and the release of C.
  window->handleEvent(keyEvent(SDL_KEYDOWN, SDLK_c, KMOD_LALT));
  // Alt is already up when C is released, so this event alone does not look like the shortcut. The
  // release has to be matched with the press before it, or the cue would stay held.
  window->handleEvent(keyEvent(SDL_KEYUP, SDLK_c, KMOD_NONE));
  ASSERT_EQ(view.keys.size(), 2u);
  EXPECT_EQ(view.keys[0], KeyInput{(DeckShortcut{DeckAction::Cue, true})});
  EXPECT_EQ(view.keys[1], KeyInput{(DeckShortcut{DeckAction::Cue, false})});
}

TEST_F(ManagedWindowTest, TheWindowWithTheKeysSwitchesTextInput) {
  ProbeView search("search", nullptr);
  ProbeView other("other", nullptr);
  AppWindow* typing = open({"typing", 300, 200, false, false, false});
  AppWindow* behind = open({"behind", 300, 200, false, false, false});
  ASSERT_NE(typing, nullptr);
  ASSERT_NE(behind, nullptr);
  typing->host.addView(&search, std::nullopt, false);
  behind->host.addView(&other, std::nullopt, false);
  SDL_RaiseWindow(typing->window.get());
  // The focus is granted by the window manager, after a while or not at all, so its absence skips
  // the test instead of failing it.
  if (!pumpUntil([typing] { return SDL_GetKeyboardFocus() == typing->window.get(); }))
    GTEST_SKIP() << "the display gives no window the keyboard";

  // SDL may have text input on from the start of video. Switched off here, it can be on below only
  // because the frame turned it on.
  SDL_StopTextInput();
  search.wantsText = true;
  typing->renderFrame();
  EXPECT_TRUE(typing->textInputOn);
  EXPECT_TRUE(SDL_IsTextInputActive());
  // A window without the keys keeps its wish to itself.
  behind->renderFrame();
  // SDL has one text-input switch for the whole program. A frame of the window behind must leave
  // it as the window with the keys set it, whichever of the two is drawn last.
  EXPECT_FALSE(behind->textInputOn);
  EXPECT_TRUE(SDL_IsTextInputActive());

  search.wantsText = false;
  typing->renderFrame();
  EXPECT_FALSE(typing->textInputOn);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace zel::player_ui::sdl
