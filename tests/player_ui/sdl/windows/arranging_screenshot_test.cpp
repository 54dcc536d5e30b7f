// The one window in arranging mode as the DJ sees it: two players, the mixer and the library
// tiled as the application tiles them every frame, the veil and grid over them, a pane dragged
// with the mouse through the window's own events, and the Done button; in both themes, saved as
// PNG files. The drop is stored as the application stores it and holds in the next frames.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "player_ui/sdl/windows/pane_tiling.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/player_ui/sdl/windows/sample_panes.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/sdl_events.h"

namespace zel::player_ui::sdl {
namespace {

// The overlay's outline colours without their alpha.
constexpr Color kFits = 0x5AC846;
constexpr Color kOverlaps = 0x323CE6;
constexpr Color kPane = 0xEB8214;

SDL_Event leftButton(Uint32 type, int x, int y) {
  return test::mouseButton(type, SDL_BUTTON_LEFT, x, y);
}

SDL_Event leftDrag(int x, int y) { return test::mouseMotion(x, y, 0, SDL_BUTTON_LMASK); }

int brightness(Color rgb) { return redOf(rgb) + greenOf(rgb) + blueOf(rgb); }

class ArrangingScreenshot : public AppWindowTest {
 protected:
  void TearDown() override {
    setDaylight(false);
    AppWindowTest::TearDown();
  }

  // The panes of the one window, framed and titled as the application frames them.
  void openScene() {
    // High enough for the library's band under the players (the tiling of laptop screens puts
    // it between them).
    window = open({"zel", 1600, 1000, false, false, false});
    ASSERT_NE(window, nullptr);
    for (PaneFrame* pane : {&player1Pane, &player2Pane, &mixerPane, &libraryPane})
      window->host.addView(pane, std::nullopt, false);
    panes.players = {&player1Pane, &player2Pane};
    panes.mixer = &mixerPane;
    panes.library = &libraryPane;
  }

  // One frame as the application draws it: the panes tiled, then the window rendered.
  std::vector<Color> render() {
    tileOneWindow(window->host, window->contentRect(), arrangement, panes);
    return renderIntoTexture(*window);
  }

  void startArranging() {
    window->host.startArranging(ArrangeCallbacks{
        [this](const View& pane, const Rect& rect) {
          storeArrangementRect(arrangement, window->contentRect(), panes, window->host, pane,
                               rect);
        },
        [this] { window->host.stopArranging(); }, [] { return std::string("Done"); }});
  }

  void save(const std::string& name, const std::vector<Color>& pixels) {
    const auto saved = test::saveScreenshot(name, pixels, targetWidth_, targetHeight_);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    std::cout << "screenshot: " << saved->string() << "\n";
  }

  test::FakeClock clock;
  PlayerControls player1{clock.function()};
  PlayerControls player2{clock.function()};
  MixerControls mixer{clock.function()};
  TrackRows library;
  PaneFrame player1Pane{&player1, [] { return std::string("Player 1"); }, [] {}};
  PaneFrame player2Pane{&player2, [] { return std::string("Player 2"); }, [] {}};
  PaneFrame mixerPane{&mixer, [] { return std::string("Mixer"); }, [] {}};
  PaneFrame libraryPane{&library, [] { return std::string("Library"); }, {}};
  AppWindow* window = nullptr;
  OneWindowPanes panes;
  std::optional<OneWindowPaneRects> arrangement;
};

TEST_F(ArrangingScreenshot, APaneDraggedOverTheVeilAndGridInBothThemes) {
  openScene();
  ASSERT_NE(window, nullptr);
  const std::vector<Color> plain = render();
  const Rect player1Tile = *window->host.viewRect(&player1Pane);
  const Rect player2Tile = *window->host.viewRect(&player2Pane);
  startArranging();
  render();
  EXPECT_EQ(window->host.doneButton.rect, (Rect{710, 12, 180, 48}));

  // Player 2 grabbed by its title bar and dragged 150 units to the right: its top stays on the
  // other panes' tops (nearer than the window's edge), its left edge moves on the 5-unit grid.
  const int grabX = static_cast<int>(player2Tile.x + 100);
  const int grabY = static_cast<int>(player2Tile.y + 12);
  window->handleEvent(leftButton(SDL_MOUSEBUTTONDOWN, grabX, grabY));
  window->handleEvent(leftDrag(grabX + 150, grabY));
  ASSERT_TRUE(window->host.dragActive);
  const Rect dropped = window->host.drag.proposed;
  EXPECT_FLOAT_EQ(dropped.x, 1160);
  EXPECT_FLOAT_EQ(dropped.y, 6);

  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    const std::vector<Color> pixels = render();
    const std::string theme = daylight ? "daylight" : "dark";
    const Rect player1Rect = *window->host.viewRect(&player1Pane);
    EXPECT_EQ(rgbAt(pixels, static_cast<int>(dropped.x) + 1, 200), kFits) << theme;
    EXPECT_EQ(rgbAt(pixels, static_cast<int>(player1Rect.x) + 1, 200), kPane) << theme;
    if (!daylight) {
      // The veil darkens what lies between the panes.
      EXPECT_LT(brightness(rgbAt(pixels, 3, 455)), brightness(rgbAt(plain, 3, 455))) << theme;
    }
    save("arranging_" + theme, pixels);
  }

  // The drop is stored and every later frame puts the pane there, in and after arranging.
  window->handleEvent(leftButton(SDL_MOUSEBUTTONUP, grabX + 150, grabY));
  ASSERT_TRUE(arrangement.has_value());
  ASSERT_EQ(arrangement->players.size(), 2u);
  ASSERT_TRUE(arrangement->players[1].has_value());
  EXPECT_EQ(arrangement->players[1]->x, 1160);
  EXPECT_EQ(arrangement->players[1]->y, 6);
  window->host.stopArranging();
  render();
  EXPECT_FLOAT_EQ(window->host.viewRect(&player2Pane)->x, 1160);
  // The panes not moved keep their tiled places, to the whole unit.
  EXPECT_FLOAT_EQ(window->host.viewRect(&player1Pane)->x, std::round(player1Tile.x));
}

TEST_F(ArrangingScreenshot, APaneDraggedOntoAnotherIsShownRed) {
  openScene();
  ASSERT_NE(window, nullptr);
  render();
  startArranging();
  render();
  const Rect player1Tile = *window->host.viewRect(&player1Pane);
  const int grabX = static_cast<int>(player1Tile.x + 100);
  const int grabY = static_cast<int>(player1Tile.y + 200);
  window->handleEvent(leftButton(SDL_MOUSEBUTTONDOWN, grabX, grabY));
  window->handleEvent(leftDrag(grabX + 200, grabY + 40));
  ASSERT_FALSE(window->host.drag.fits);
  const Rect proposed = window->host.drag.proposed;
  const std::vector<Color> pixels = render();
  EXPECT_EQ(rgbAt(pixels, static_cast<int>(proposed.x) + 1, static_cast<int>(proposed.y) + 100),
            kOverlaps);
  save("arranging_refused_dark", pixels);

  window->handleEvent(leftButton(SDL_MOUSEBUTTONUP, grabX + 200, grabY + 40));
  render();
  EXPECT_EQ(window->host.viewRect(&player1Pane), player1Tile) << "back where it was";
  EXPECT_FALSE(arrangement.has_value()) << "nothing stored";
}

}  // namespace
}  // namespace zel::player_ui::sdl
