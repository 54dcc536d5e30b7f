// A window of two panes as the one-window mode shows them, player controls and a track list of
// real rows: each view in a pane frame with its title bar, the focus frame around the focused
// pane and the watermark in the largest free part, drawn by the window itself in both themes and
// saved as PNG files.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/column_header.h"
#include "player_ui/sdl/toolkit/widgets/track_list.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/player_ui/sdl/windows/sample_panes.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screenshot.h"

namespace zel::player_ui::sdl {
namespace {

// A view like the library's lower half: the column header over a track list of real rows.
class TrackListView : public View {
 public:
  explicit TrackListView(ClockFunction clock) : list(std::move(clock)) {
    header.setSort(TrackColumn::Artist, false);
    list.setRows(rows(), false);
    list.selection = 2;
  }
  void layout(const Rect& r) override {
    header.rect = {r.x, r.y, r.w, 32};
    list.rect = {r.x, r.y + 32, r.w, r.h - 32};
  }
  void collectWidgets(std::vector<Widget*>& widgets) override {
    widgets.insert(widgets.end(), {&header, &list});
  }
  void tick() override {}
  void draw(Canvas& canvas) override {
    header.draw(canvas);
    list.draw(canvas);
  }

  static std::vector<core::api::LibraryTrack> rows() {
    struct Row {
      const char* artist;
      const char* title;
      const char* genre;
      std::int64_t year;
      std::optional<double> bpm;
      double seconds;
      bool missing;
    };
    const Row table[] = {
        {"Amara Diallo", "Sunrise Over Dakar", "Afro House", 2021, 124.5, 432, false},
        {"Ferro & Fuoco", "Ritmo Infinito", "Italo Disco", 1985, 124, 355, false},
        {"Marisol Reyes", "Corazón de Fuego", "Nu Disco", 2018, 118, 284, false},
        {"Nordlicht", "Polarnacht (Extended Mix)", "Ambient Techno", 0, 120, 555, false},
        {"DJ Paloma", "Verano Eterno", "Latin House", 2008, 123, 330, true},
        {"Yuki Tanaka", "Neon Tokyo", "Synthwave", 2020, std::nullopt, 242, false},
    };
    std::vector<core::api::LibraryTrack> out;
    std::int64_t id = 1;
    for (const Row& row : table) {
      core::api::LibraryTrack track;
      track.id = core::api::TrackId{id++};
      track.path = std::string("/music/") + row.title + ".flac";
      track.artist = row.artist;
      track.title = row.title;
      track.genre = row.genre;
      track.year = row.year;
      track.bpm = row.bpm;
      track.duration = row.seconds;
      track.missing = row.missing;
      track.analyzed = row.bpm.has_value();
      out.push_back(std::move(track));
    }
    return out;
  }

  ColumnHeader header;
  TrackList list;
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
  TrackListView tracks(clock.function());
  PaneFrame playerPane(&player, [] { return std::string("Player 1"); }, [] {});
  PaneFrame libraryPane(&tracks, [] { return std::string("Library"); }, {});
  AppWindow* window = open({"zel", 1280, 720, false, false, false});
  ASSERT_NE(window, nullptr);
  window->host.addView(&playerPane, Rect{6, 6, 380, 544}, false);
  window->host.addView(&libraryPane, Rect{392, 6, 882, 310}, false);
  window->host.focused = &libraryPane;

  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    const std::vector<Color> pixels = renderIntoTexture(*window);
    const std::string theme = daylight ? "daylight" : "dark";

    // The frame around the focused library pane, none around the player.
    const Color focus = palette().focusOutline & 0xFFFFFF;
    EXPECT_EQ(rgbAt(pixels, 392, 150), focus) << theme;
    EXPECT_EQ(rgbAt(pixels, 600, 315), focus) << theme;
    EXPECT_NE(rgbAt(pixels, 6, 300), focus) << theme;
    // The watermark in the free area below the library and right of the player.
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
