// A frame with the text fields, a waveform bar of an analysed track, an open drop-down, an open
// menu of the menu bar and a context menu, in both themes, saved as PNG files under the build
// folder for a person to look at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/draw/sdl_canvas.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
#include "player_ui/sdl/toolkit/widgets/context_menu.h"
#include "player_ui/sdl/toolkit/widgets/drop_down.h"
#include "player_ui/sdl/toolkit/widgets/menu_bar.h"
#include "player_ui/sdl/toolkit/widgets/text_field.h"
#include "player_ui/sdl/toolkit/widgets/waveform_bar.h"
#include "tests/player_ui/sdl/toolkit/widgets/analysed_track.h"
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

// A window the size of the frame: the shared test window is too small to show it all.
class WidgetScreenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no display for a window: " << SDL_GetError();
    videoStarted_ = true;
    window_ = SDL_CreateWindow("zel widgets", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               frameWidth, frameHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    auto fonts = FontSet::create(renderer_, ZEL_TEST_FONT_FILE);
    ASSERT_TRUE(fonts.has_value()) << fonts.error();
    fonts_ = std::move(*fonts);
  }
  void TearDown() override {
    setDaylight(false);
    fonts_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_Quit();
  }

  // As a window's frame begins: the theme's clear colour, then the background.
  SdlCanvas frame() {
    const Color clearColour = palette().background;
    SDL_SetRenderDrawColor(renderer_, redOf(clearColour), greenOf(clearColour),
                           blueOf(clearColour), 255);
    SDL_RenderClear(renderer_);
    fonts_->setDisplayScale(1);
    fonts_->setTextScale(1);
    SdlCanvas canvas(renderer_, *fonts_, nullptr, 1);
    drawBackground(canvas, {0, 0, frameWidth, frameHeight});
    return canvas;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FontSet> fonts_;

 private:
  bool videoStarted_ = false;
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

}  // namespace
}  // namespace zel::player_ui::sdl
