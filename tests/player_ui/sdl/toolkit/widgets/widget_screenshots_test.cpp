// A frame with the text fields, a waveform bar of an analysed track, an open drop-down, an open
// menu of the menu bar and a context menu, in both themes, and a low frame whose menu and
// drop-down open upward, saved as PNG files under the build folder for a person to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/widgets/context_menu.h"
#include "player_ui/sdl/toolkit/widgets/drop_down.h"
#include "player_ui/sdl/toolkit/widgets/menu_bar.h"
#include "player_ui/sdl/toolkit/widgets/text_field.h"
#include "player_ui/sdl/toolkit/widgets/waveform_bar.h"
#include "tests/player_ui/sdl/toolkit/widgets/analysed_track.h"
#include "tests/support/font_window_test.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

constexpr int frameWidth = 900;   // pixels, at density 1
constexpr int frameHeight = 560;

// The widgets of the frame, laid out as a view would.
struct Scene {
  MenuBar menuBar;
  TextField search{"Search"};
  TextField artist{"Artist"};
  TextField title{"Title"};
  WaveformBar waveform;
  DropDown sideA;
  ContextMenu context;

  explicit Scene(std::vector<std::uint8_t> peaks) {
    const Rect all{0, 0, frameWidth, frameHeight};
    menuBar.setMenus({{"Library",
                       {{1, "New playlist", true, false, "Ctrl+N", false},
                        {2, "Find in library", true, false, "Ctrl+F", false},
                        {3, "Show missing files", true, true, "", true},
                        {4, "Rescan library", true, false, "", false},
                        {5, "Import Mixxx mapping", false, false, "", true}}},
                      {"Playlist", {}},
                      {"Settings", {}},
                      {"View", {}},
                      {"Layout", {}}});
    menuBar.setRects({0, 0, frameWidth, 40}, all);
    menuBar.status = "1.0.0-dev.175";
    menuBar.press({30, 20});
    menuBar.release({30, 20});

    search.rect = {20, 290, 400, 40};
    search.text = "Caf\xC3\xA9 Maritimo";
    search.focused = true;
    artist.rect = {20, 340, 195, 40};
    title.rect = {225, 340, 195, 40};
    title.text = "Children (Dream Version) \xE2\x80\x93 Extended Club Mix";

    waveform.rect = {20, 460, 860, 72};
    waveform.setPeaks(std::move(peaks));
    waveform.setPosition(0.42f);
    waveform.setLoadProgress(0.86f);
    waveform.cue = 0.12f;

    sideA.setRects({460, 60, 220, 44}, all);
    sideA.setItems({"none", "Player 1", "Player 2", "Player 3"});
    sideA.selected = 1;
    sideA.press({560, 80});
    sideA.release({560, 80});

    context.setArea(all);
    context.setItems({{4, "Edit tags", true, false, "", false},
                      {5, "Rescan track", true, false, "", false},
                      {6, "Remove from playlist", false, false, "", false}});
    context.openAt({600, 290});
    context.press({650, 300});  // held on the first entry
  }

  void draw(Canvas& canvas) {
    // The view draws its popups last, so they lie over everything.
    for (Widget* w : std::initializer_list<Widget*>{&search, &artist, &title, &waveform, &sideA,
                                                    &context, &menuBar})
      w->draw(canvas);
  }
};

// The shared test window drawing into a texture the size of the frame: the window itself is too
// small to show it all.
class WidgetScreenshots : public test::FontWindowTest {
 protected:
  void SetUp() override {
    FontWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(drawIntoTexture(frameWidth, frameHeight));
  }
  void TearDown() override {
    setDaylight(false);
    FontWindowTest::TearDown();
  }

  // As a window's frame begins: the theme's clear colour, then the background.
  SdlCanvas frame() {
    clear(palette().background);
    SdlCanvas frameCanvas = canvas();
    drawBackground(frameCanvas, {0, 0, frameWidth, frameHeight});
    return frameCanvas;
  }
};

TEST_F(WidgetScreenshots, TextFieldWaveformDropDownAndMenusInBothThemes) {
  test::TempDir dir;
  const std::vector<std::uint8_t> peaks = test::analysedPeaks(dir.path(), test::danceTrack());
  ASSERT_FALSE(peaks.empty());
  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    Scene scene(peaks);
    SdlCanvas canvas = frame();
    scene.draw(canvas);
    EXPECT_TRUE(test::saveScreenshot(renderer_, frameWidth, frameHeight,
                                     std::string("widgets_") + (daylight ? "daylight" : "dark")));
  }
}

// A frame too low for the open menu and drop-down under their bar and box: the menu moves up
// over its bar, the drop-down's list opens over its box; every entry stays inside the frame.
TEST_F(WidgetScreenshots, MenusOfALowFrameOpenUpward) {
  constexpr int lowHeight = 250;
  const Rect all{0, 0, frameWidth, lowHeight};
  MenuBar menuBar;
  menuBar.setMenus({{"Library",
                     {{1, "Add music folder...", true, false, "", false},
                      {2, "Rescan library", true, false, "", false},
                      {3, "Analyze all tracks", true, false, "", false},
                      {4, "Load layout...", true, false, "", true},
                      {5, "Reset to default", true, false, "", false}}},
                    {"Layout", {}}});
  menuBar.setRects({0, 0, frameWidth, 40}, all);
  menuBar.press({30, 20});
  menuBar.release({30, 20});
  DropDown side;
  side.setRects({460, 190, 220, 44}, all);
  side.setItems({"none", "Player 1", "Player 2", "Player 3"});
  side.selected = 2;
  side.press({560, 210});
  side.release({560, 210});

  EXPECT_EQ(menuBar.menuRect(0), (Rect{0, 30, 340, 220}));  // over the bar, to the bottom
  EXPECT_EQ(side.itemRect(0).y, 30);                          // over the box: 190 - 4 x 40
  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    SdlCanvas canvas = frame();
    side.draw(canvas);
    menuBar.draw(canvas);
    EXPECT_TRUE(test::saveScreenshot(
        renderer_, frameWidth, lowHeight,
        std::string("widgets_low_frame_") + (daylight ? "daylight" : "dark")));
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
