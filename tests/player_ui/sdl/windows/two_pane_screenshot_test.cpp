// A window of two panes as the one-window mode shows them: each view of real widgets in a pane
// frame with its title bar, the focus frame around the focused pane and the watermark in the
// largest free part, drawn by the window itself in both themes and saved as PNG files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/player_ui/sdl/windows/sample_panes.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screenshot.h"

namespace zel::player_ui::sdl {
namespace {

class TwoPaneScreenshot : public AppWindowTest {
 protected:
  void TearDown() override {
    setDaylight(false);
    AppWindowTest::TearDown();
  }
};

TEST_F(TwoPaneScreenshot, FocusFrameAndWatermarkInBothThemes) {
  test::FakeClock clock;
  PlayerControls player(clock.function());
  MixerControls mixer(clock.function());
  PaneFrame playerPane(&player, [] { return std::string("Player 1"); }, [] {});
  PaneFrame mixerPane(&mixer, [] { return std::string("Mixer"); }, [] {});
  AppWindow* window = open({"zel", 1280, 720, false, false, false});
  ASSERT_NE(window, nullptr);
  window->host.addView(&playerPane, Rect{6, 6, 380, 544}, false);
  window->host.addView(&mixerPane, Rect{392, 6, 440, 310}, false);
  window->host.focused = &mixerPane;

  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    const std::vector<Color> pixels = renderIntoTexture(*window);
    const std::string theme = daylight ? "daylight" : "dark";

    // The frame around the focused mixer pane, none around the player.
    const Color focus = palette().focusOutline & 0xFFFFFF;
    EXPECT_EQ(rgbAt(pixels, 392, 150), focus) << theme;
    EXPECT_EQ(rgbAt(pixels, 600, 315), focus) << theme;
    EXPECT_NE(rgbAt(pixels, 6, 300), focus) << theme;
    // The watermark in the free area below the mixer and right of the player.
    ASSERT_TRUE(window->host.logoShown) << theme;
    const Rect logo = window->host.logoRect;
    EXPECT_GE(logo.x, 386) << theme;
    EXPECT_GE(logo.y, 316) << theme;
    EXPECT_FLOAT_EQ(logo.w, 560) << theme;

    const auto saved = test::saveScreenshot("two_panes_" + theme, pixels, targetWidth_,
                                            targetHeight_);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    std::cout << "screenshot: " << saved->string() << "\n";
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
