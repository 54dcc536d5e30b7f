// The track list and its column header drawn with the real font set on the software renderer:
// the rows' colours in both themes, the clip at the list's bottom, a long title cut inside its
// column, the sort arrow; and a screenshot of a library page in each theme, saved as a PNG under
// the build folder for a person to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/column_header.h"
#include "player_ui/sdl/toolkit/widgets/track_list.h"
#include "tests/support/screenshot.h"
#include "tests/support/fake_clock.h"
#include "tests/support/font_window_test.h"
#include "tests/support/pixel_colours.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;

using test::midColour;
using test::rgbText;

bool near(Color actual, Color expected, int slack) {
  return test::nearColour(actual, expected, slack);
}

LibraryTrack track(std::int64_t id, std::string artist, std::string title, std::string genre,
                   std::int64_t year, std::optional<double> bpm, double seconds,
                   bool missing = false) {
  LibraryTrack t;
  t.id = core::api::TrackId{id};
  t.path = "/music/" + std::to_string(id) + ".flac";
  t.artist = std::move(artist);
  t.title = std::move(title);
  t.genre = std::move(genre);
  t.year = year;
  t.bpm = bpm;
  t.analyzed = bpm.has_value();
  t.duration = seconds;
  t.missing = missing;
  return t;
}

class TrackListPixels : public test::FontWindowTest {
 protected:
  void TearDown() override {
    setDaylight(false);
    FontWindowTest::TearDown();
  }
  test::FakeClock clock;
};

// A header (0, 0, 320, 30) and a list (0, 30, 320, 200) scrolled by 20, so row 5 is cut by the
// list's bottom at y = 230. The title column runs from x = 80 to 163.2; the genre column, empty
// in every row, from 163.2 to 211.2.
TEST_F(TrackListPixels, RowsHeaderAndClipInBothThemes) {
  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    const Palette& colours = palette();
    const std::string theme = daylight ? "daylight" : "dark";
    clear();
    ColumnHeader header;
    header.rect = {0, 0, 320, 30};
    header.setSort(TrackColumn::Title, false);
    TrackList list(clock.function());
    list.rect = {0, 30, 320, 200};
    std::vector<LibraryTrack> rows;
    for (std::int64_t i = 0; i < 8; ++i)
      rows.push_back(track(i + 1, "Artist", "Title", "", 2001, 120, 300));
    rows[2].title = "A title far too long for its column, cut at the end";
    list.setRows(rows, false);
    list.scrollBy(-20);
    list.selection = 3;
    SdlCanvas surface = canvas();
    header.draw(surface);
    list.draw(surface);

    // Row i lies at y = 30 + 40 i - 20; the pixels at x = 187 are in the empty genre column.
    const Color even = pixel(187, 30 + 40 * 2 - 20 + 20);
    const Color odd = pixel(187, 30 + 40 * 1 - 20 + 20);
    const Color selected = pixel(187, 30 + 40 * 3 - 20 + 20);
    EXPECT_TRUE(near(even, colours.rowEven, 1)) << theme << " " << rgbText(even);
    EXPECT_TRUE(near(odd, colours.rowOdd, 1)) << theme << " " << rgbText(odd);
    EXPECT_TRUE(near(selected, midColour(colours.selectionTop, colours.selectionBottom), 4))
        << theme << " " << rgbText(selected);
    // Row 0 is cut at the top: its lower half shows just under the header.
    EXPECT_TRUE(near(pixel(187, 35), colours.rowEven, 1)) << theme;
    EXPECT_TRUE(untouched(SDL_Rect{0, 230, kWidth, kHeight - 230})) << theme << ": the clip";

    // The cut title ends with "…" before its column's inset; the strip from there to the genre
    // column's inset holds nothing but the row's face.
    const std::vector<Color> strip = pixels(SDL_Rect{155, 30 + 40 * 2 - 20, 16, 40});
    for (const Color c : strip)
      ASSERT_TRUE(near(c, colours.rowEven, 1))
          << theme << ": ink at the column edge " << rgbText(c);
    EXPECT_FALSE(untouched(SDL_Rect{90, 30 + 40 * 2 - 20, 60, 40})) << theme << ": the cut title";

    // The header: its gradient, and the blue arrow after the sorted "Title".
    EXPECT_TRUE(near(pixel(70, 27), shadeColor(colours.headerBase, -12), 6))
        << theme << " " << rgbText(pixel(70, 27));
    std::vector<Color> arrowArea = pixels(SDL_Rect{120, 8, 40, 14});
    int blue = 0;
    for (const Color c : arrowArea) blue += near(c, rgba(80, 160, 255), 8) ? 1 : 0;
    EXPECT_GT(blue, 20) << theme << ": the sort arrow";
  }
}

// A library page: the header sorted by BPM, descending, over rows as a DJ's collection has them:
// missing files, tracks not yet analysed, a file without tags, a long title, a selected row and
// a row cut by the list's bottom.
std::vector<LibraryTrack> collection() {
  return {
      track(11, "Kessler & Mund", "Nachtzug nach Lissabon (Extended Mix)", "Techno", 2019, 132,
            408),
      track(12, "Amara Diallo", "Sunrise Over Dakar", "Afro House", 2021, 124.5, 432),
      track(13, "Ferro & Fuoco", "Ritmo Infinito", "Italo Disco", 1985, 123.996, 355),
      track(14, "DJ Paloma", "Verano Eterno", "Latin House", 2008, 123, 330, true),
      track(15, "The Lowlands",
            "Breathing Underwater (Original Mix featuring the Harbour Choir and Strings)",
            "Deep House", 2016, 122, 483),
      track(16, "Nordlicht", "Polarnacht", "Ambient Techno", 0, 120, 555),
      track(17, "Marisol Reyes", "Corazón de Fuego", "Nu Disco", 2018, 118, 284),
      track(18, "Yuki Tanaka", "Neon Tokyo", "Synthwave", 2020, 110.25, 242),
      track(19, "Bassline Collective", "Subway Rumble", "Drum & Bass", 2012, 87, 301, true),
      track(20, "Ósk Jónsdóttir", "Fjöll og fjörður", "Folktronica", 2015, std::nullopt, 305),
      track(21, "", "Track 07", "", 0, std::nullopt, 213.4),
      track(22, "Greta Lind", "Sommarregn", "Downtempo", 2022, std::nullopt, 260),
      track(23, "Александр Волков", "Белые ночи", "Minimal", 2011, std::nullopt, 3725),
  };
}

TEST_F(TrackListPixels, ScreenshotOfALibraryPageInBothThemes) {
  constexpr int kPageWidth = 960;
  constexpr int kPageHeight = 520;
  ASSERT_NO_FATAL_FAILURE(drawIntoTexture(kPageWidth, kPageHeight));

  for (const bool daylight : {false, true}) {
    setDaylight(daylight);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SdlCanvas surface = canvas();
    drawBackground(surface, {0, 0, kPageWidth, kPageHeight});
    ColumnHeader header;
    header.rect = {10, 10, kPageWidth - 20, 30};
    header.setSort(TrackColumn::Bpm, true);
    TrackList list(clock.function());
    list.rect = {10, 40, kPageWidth - 20, kPageHeight - 50};  // 11.75 rows
    list.setRows(collection(), false);
    list.selection = 6;
    header.draw(surface);
    list.draw(surface);

    const std::vector<Color> shot = pixels(SDL_Rect{0, 0, kPageWidth, kPageHeight});
    // The selected row (row 6 at y = 280..320) under its gradient, the bottom margin untouched
    // by the cut last row.
    const auto at = [&shot](int x, int y) {
      return shot[static_cast<std::size_t>(y) * kPageWidth + x];
    };
    const Palette& colours = palette();
    EXPECT_TRUE(near(at(5, 300), at(5, 515), 40)) << "the margin left of the list";
    EXPECT_TRUE(near(at(kPageWidth - 14, 300),
                     midColour(colours.selectionTop, colours.selectionBottom), 4));
    const Color margin = at(480, 515);
    EXPECT_FALSE(near(margin, colours.rowOdd, 2) && near(margin, colours.rowEven, 2));

    EXPECT_TRUE(test::saveScreenshot(renderer_, kPageWidth, kPageHeight,
                                     std::string("track_list_") + (daylight ? "daylight" : "dark")));
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
