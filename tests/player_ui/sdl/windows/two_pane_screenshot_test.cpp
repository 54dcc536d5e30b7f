// A window of two panes as the one-window mode shows them: each view of real widgets in a pane
// frame with its title bar, the focus frame around the focused pane and the watermark in the
// largest free part, drawn by the window itself in both themes and saved as PNG files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/check_box.h"
#include "player_ui/sdl/toolkit/widgets/fader.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/widgets/slider.h"
#include "player_ui/sdl/toolkit/widgets/stepper.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screenshot.h"

namespace zel::player_ui::sdl {
namespace {

// A view laid out like a player's controls: play and cue, a pitch fader, a keylock box, a
// stepper and a position slider.
class PlayerControls : public View {
 public:
  explicit PlayerControls(ClockFunction clock) : pitch(std::move(clock)) {
    cue.tooltip = "Cue";
    keylock.checked = true;
    position.setValue(0.3f);
    position.fill = rgba(20, 130, 235);
    pitch.setValue(0.6f);
  }
  void layout(const Rect& r) override {
    play.rect = {r.x + 16, r.y + r.h - 96, 96, 80};
    cue.rect = {r.x + 124, r.y + r.h - 96, 96, 80};
    load.rect = {r.x + 16, r.y + 16, 120, 40};
    position.rect = {r.x + 16, r.y + 72, r.w - 100, 32};
    pitch.rect = {r.x + r.w - 60, r.y + 72, 44, r.h - 184};
    keylock.rect = {r.x + 16, r.y + 120, 160, 32};
    key.rect = {r.x + 16, r.y + 168, 160, 40};
  }
  void collectWidgets(std::vector<Widget*>& widgets) override {
    widgets.insert(widgets.end(), {&play, &cue, &load, &position, &pitch, &keylock, &key});
  }
  void tick() override {}
  void draw(Canvas& canvas) override {
    for (Widget* widget : std::vector<Widget*>{&play, &cue, &load, &position, &pitch, &keylock,
                                               &key})
      widget->draw(canvas);
  }

  PlayButton play;
  TextButton cue{"CUE"};
  TextButton load{"Load"};
  Slider position;
  Fader pitch;
  CheckBox keylock{"Keylock"};
  Stepper key{-12, 12, 0};
};

// A view laid out like a mixer: two channel faders with meters, a crossfader and two buttons.
class MixerControls : public View {
 public:
  explicit MixerControls(ClockFunction clock) : left(clock), right(clock) {
    for (Fader* fader : {&left, &right}) fader->hasMeter = true;
    left.meterLeft = 0.7f;
    left.meterRight = 0.5f;
    right.setValue(0.45f);
    right.meterLeft = 0.2f;
    right.meterRight = 0.25f;
    headphones.lampOn = true;
    headphones.hasLamp = true;
  }
  void layout(const Rect& r) override {
    left.rect = {r.x + 24, r.y + 16, 48, r.h - 90};
    right.rect = {r.x + r.w - 72, r.y + 16, 48, r.h - 90};
    crossfader.rect = {r.x + 24, r.y + r.h - 58, r.w - 48, 40};
    headphones.rect = {r.x + r.w / 2 - 60, r.y + 16, 120, 56};
    record.rect = {r.x + r.w / 2 - 60, r.y + 88, 120, 40};
  }
  void collectWidgets(std::vector<Widget*>& widgets) override {
    widgets.insert(widgets.end(), {&left, &right, &crossfader, &headphones, &record});
  }
  void tick() override {}
  void draw(Canvas& canvas) override {
    for (Widget* widget : std::vector<Widget*>{&left, &right, &crossfader, &headphones, &record})
      widget->draw(canvas);
  }

  Fader left;
  Fader right;
  Slider crossfader;
  TextButton headphones{"Head"};
  TextButton record{"Record"};
};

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
