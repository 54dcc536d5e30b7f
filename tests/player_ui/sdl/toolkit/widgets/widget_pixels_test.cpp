// Widgets and paint helpers drawn through the real SDL canvas on the software renderer: the
// colours of both themes, the meter's lit segments, the fader's fill, open popup lists and that
// widgets keep to their rectangles, read back pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"
#include "player_ui/sdl/toolkit/widgets/check_box.h"
#include "player_ui/sdl/toolkit/widgets/drop_down.h"
#include "player_ui/sdl/toolkit/widgets/fader.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/widgets/menu_bar.h"
#include "player_ui/sdl/toolkit/widgets/slider.h"
#include "player_ui/sdl/toolkit/widgets/stepper.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "tests/support/font_window_test.h"
#include "tests/support/pixel_colours.h"

namespace zel::player_ui::sdl {
namespace {

// The gradient is interpolated between vertices and blended by the renderer: allow a few steps.
constexpr int tolerance = 4;

bool near(Color actual, Color expected, int slack = tolerance) {
  return test::nearColour(actual, expected, slack);
}

using test::midColour;
using test::rgbText;

class WidgetPixels : public test::FontWindowTest {
 protected:
  void TearDown() override {
    setDaylight(false);
    FontWindowTest::TearDown();
  }
};

TEST_F(WidgetPixels, ButtonFacesInBothThemes) {
  struct Case {
    bool daylight;
    const Palette& colours;
  };
  for (const Case& c : {Case{false, darkPalette}, Case{true, daylightPalette}}) {
    setDaylight(c.daylight);
    clear();
    TextButton button("");
    button.rect = {20, 20, 100, 40};
    SdlCanvas surface = canvas();
    button.draw(surface);
    const std::string theme = c.daylight ? "daylight" : "dark";
    const Color centre = pixel(70, 40);
    const Color expected = midColour(shadeColor(c.colours.buttonFace, 28),
                                     shadeColor(c.colours.buttonFace, -18));
    EXPECT_TRUE(near(centre, expected)) << theme << ": " << rgbText(centre);
    EXPECT_TRUE(near(pixel(20, 40), c.colours.controlBorder)) << theme;
    EXPECT_EQ(test::rgbOf(pixel(20, 20)), test::rgbOf(kBackground)) << theme << ": round corner";
    // The highlight line lies one unit inside the face's top edge and lightens it.
    const Color highlight = pixel(70, 22);
    const Color below = pixel(70, 24);
    EXPECT_GT(redOf(highlight) + greenOf(highlight), redOf(below) + greenOf(below)) << theme;
  }
}

TEST_F(WidgetPixels, DisabledAndHighlightedFaces) {
  TextButton accent("");
  accent.rect = {10, 10, 100, 40};
  accent.highlighted = true;
  TextButton disabled("");
  disabled.rect = {10, 70, 100, 40};
  disabled.setEnabled(false);
  SdlCanvas surface = canvas();
  accent.draw(surface);
  disabled.draw(surface);
  EXPECT_TRUE(near(pixel(60, 30), midColour(shadeColor(darkPalette.accentButtonFace, 28),
                                            shadeColor(darkPalette.accentButtonFace, -18))))
      << rgbText(pixel(60, 30));
  EXPECT_TRUE(near(pixel(60, 90), midColour(shadeColor(darkPalette.disabledButtonFace, 28),
                                            shadeColor(darkPalette.disabledButtonFace, -18))))
      << rgbText(pixel(60, 90));
}

// A vertical meter 20 broad and 40 long at (10, 10): segments of pitch 31/7 rising from y = 50,
// the left channel in x 10..19.5, the right in 20.5..30, the clip lamp in y 10..18.
TEST_F(WidgetPixels, MeterLightsTheSegmentsUpToTheLevel) {
  SdlCanvas surface = canvas();
  drawLevelMeter(surface, {10, 10, 20, 40}, 1.0f, 0.0f, true, true);
  const Color green = rgba(60, 210, 80);
  const Color amber = rgba(240, 200, 40);
  EXPECT_TRUE(near(pixel(14, 48), green, 1)) << rgbText(pixel(14, 48));
  EXPECT_TRUE(near(pixel(25, 48), shadeColor(green, -150), 1)) << rgbText(pixel(25, 48));
  EXPECT_TRUE(near(pixel(14, 21), amber, 1)) << rgbText(pixel(14, 21));
  EXPECT_TRUE(near(pixel(25, 21), shadeColor(amber, -150), 1)) << rgbText(pixel(25, 21));
  EXPECT_TRUE(near(pixel(20, 13), rgba(255, 40, 30), 1)) << rgbText(pixel(20, 13));
  EXPECT_TRUE(untouched(SDL_Rect{0, 0, kWidth, 10}));
  EXPECT_TRUE(untouched(SDL_Rect{31, 0, kWidth - 31, kHeight}));

  clear();
  SdlCanvas again = canvas();
  drawLevelMeter(again, {10, 10, 20, 40}, 0.1f, 0.1f, true, false);  // half way up
  EXPECT_TRUE(near(pixel(14, 48), green, 1));
  EXPECT_TRUE(near(pixel(14, 21), shadeColor(amber, -150), 1)) << rgbText(pixel(14, 21));
  EXPECT_TRUE(near(pixel(20, 13), rgba(70, 18, 16), 1)) << rgbText(pixel(20, 13));
}

// A fader 56 x 200 at (100, 20) with value 0.25: its knob centre at y = 164, its groove in
// x 121..135 filled blue from the knob down.
TEST_F(WidgetPixels, FaderFillsItsGrooveUpToTheKnob) {
  test::FakeClock clock;
  Fader fader(clock.function());
  fader.rect = {100, 20, 56, 200};
  fader.setValue(0.25f);
  SdlCanvas surface = canvas();
  fader.draw(surface);
  const Color fill = pixel(128, 200);
  EXPECT_GT(blueOf(fill), 150) << rgbText(fill);
  EXPECT_GT(blueOf(fill), redOf(fill) + 100) << rgbText(fill);
  const Color groove = pixel(128, 80);
  EXPECT_TRUE(near(groove, darkPalette.trackTop, 30)) << rgbText(groove);
  const Color knob = pixel(105, 158);
  EXPECT_GT(redOf(knob), 150) << rgbText(knob);
  EXPECT_TRUE(untouched(SDL_Rect{0, 0, 100, kHeight}));
}

TEST_F(WidgetPixels, CheckBoxAtDensityTwo) {
  CheckBox box("Cue-Load");
  box.rect = {10, 10, 140, 22};
  box.checked = true;
  SdlCanvas surface = canvas(2);
  box.draw(surface);
  // The tick (15, 15, 12, 12) covers physical pixels 30..54, inside the box's fill.
  const Color tick = pixel(42, 42);
  EXPECT_GT(greenOf(tick), 140) << rgbText(tick);
  EXPECT_LT(redOf(tick), 20) << rgbText(tick);
  EXPECT_TRUE(near(pixel(25, 42), darkPalette.inputBackground, 1)) << rgbText(pixel(25, 42));
  EXPECT_TRUE(near(pixel(20, 42), darkPalette.panelBorder, 1)) << rgbText(pixel(20, 42));
  EXPECT_FALSE(untouched(SDL_Rect{80, 20, 200, 44}));  // the label
  const SDL_Rect ink = inkBox();
  EXPECT_GE(ink.x, 20);
  EXPECT_GE(ink.y, 20);
  EXPECT_LE(ink.x + ink.w, 300);
  EXPECT_LE(ink.y + ink.h, 64);
}

// Real text measured by the font: labels, signs and numbers stay inside their widget.
TEST_F(WidgetPixels, WidgetsWithTextKeepToTheirRectangles) {
  test::FakeClock clock;
  struct Case {
    std::string name;
    std::unique_ptr<Widget> widget;
  };
  std::vector<Case> cases;
  cases.push_back({"button", std::make_unique<TextButton>("Cue: sets the cue point when stopped")});
  auto lamp = std::make_unique<TextButton>("Head");
  lamp->hasLamp = true;
  lamp->lampOn = true;
  cases.push_back({"lamp button", std::move(lamp)});
  cases.push_back({"stepper", std::make_unique<Stepper>(1, 60, 59)});
  cases.push_back({"play button", std::make_unique<PlayButton>()});
  cases.push_back({"check box", std::make_unique<CheckBox>("A loaded track starts at its cue")});
  auto slider = std::make_unique<Slider>();
  slider->fill = rgba(20, 130, 235);
  cases.push_back({"slider", std::move(slider)});
  const SDL_Rect area{40, 60, 130, 44};
  for (Case& c : cases) {
    clear();
    c.widget->rect = {40, 60, 130, 44};
    SdlCanvas surface = canvas();
    c.widget->draw(surface);
    const SDL_Rect ink = inkBox();
    EXPECT_GT(ink.w, 0) << c.name;
    EXPECT_GE(ink.x, area.x) << c.name;
    EXPECT_GE(ink.y, area.y) << c.name;
    EXPECT_LE(ink.x + ink.w, area.x + area.w) << c.name;
    EXPECT_LE(ink.y + ink.h, area.y + area.h) << c.name;
  }
}

// A drop-down box (10, 10, 200, 40) whose list of three opens below from y = 50, the second item
// selected; a menu bar (0, 0, 320, 40) with its first menu open from y = 40.
TEST_F(WidgetPixels, OpenPopupListsInBothThemes) {
  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    const Palette& colours = daylight ? daylightPalette : darkPalette;
    const std::string theme = daylight ? "daylight" : "dark";

    clear();
    DropDown d;
    d.setRects({10, 10, 200, 40}, {0, 0, kWidth, kHeight});
    d.setItems({"none", "Player 1", "Player 2"});
    d.selected = 1;
    d.press({50, 30});
    d.release({50, 30});
    SdlCanvas surface = canvas();
    d.draw(surface);
    EXPECT_TRUE(near(pixel(200, 70), midColour(colours.itemTop, colours.itemBottom))) << theme;
    EXPECT_TRUE(near(pixel(200, 110), midColour(colours.selectionTop, colours.selectionBottom)))
        << theme;
    EXPECT_TRUE(near(pixel(10, 110), colours.controlBorder)) << theme;
    EXPECT_TRUE(untouched(SDL_Rect{0, 171, kWidth, kHeight - 171})) << theme;

    clear();
    MenuBar bar;
    bar.setMenus({{"Library", {{1, "Show missing files", true, true, "", false}}}});
    bar.setRects({0, 0, kWidth, 40}, {0, 0, kWidth, kHeight});
    bar.press({20, 20});
    bar.release({20, 20});
    SdlCanvas again = canvas();
    bar.draw(again);
    // The check mark's square is (14, 55, 14, 14); its long stroke crosses the middle of it.
    EXPECT_TRUE(near(pixel(22, 61), colours.text, 40)) << theme;
    EXPECT_TRUE(near(pixel(300, 64), midColour(colours.menuTop, colours.menuBottom), 8)) << theme;
    EXPECT_TRUE(untouched(SDL_Rect{0, 86, kWidth, kHeight - 86})) << theme;
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
