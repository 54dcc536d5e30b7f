// The library view and the playlist view in a real window with the program's font, over a
// library of tagged tracks with analysed tempos, a missing file and a scan running, in both
// themes, in English and in German. Saved as PNG files under the build folder for a person to
// look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/draw/sdl_canvas.h"
#include "player_ui/sdl/toolkit/logo/logo_cache.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
#include "player_ui/sdl/views/library_view.h"
#include "player_ui/sdl/views/playlist_view.h"
#include "tests/player_ui/sdl/views/library_fixture.h"
#include "tests/support/screenshot.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;
using test::centre;
using test::tap;

constexpr int windowWidth = 1000;  // pixels at density 1; the library window
constexpr int windowHeight = 700;
constexpr Rect libraryArea{0, 0, windowWidth, windowHeight};
// Drawn in the top left corner of the same window, so it has to fit within 1000 by 700.
constexpr Rect playlistArea{0, 0, 560, 640};  // the playlist tool's default size

// One window, one software renderer and one library serve the whole test. SetUp may stop at any
// step, and TearDown still runs, so it tests or resets each member without assuming it was made.
class ViewsScreenshots : public test::LibraryFixture {
 protected:
  void SetUp() override {
    // Keeps SDL from using 3D acceleration for the window surface the software renderer draws to;
    // it has to be set before the window exists.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no display for a window: " << SDL_GetError();
    videoStarted_ = true;
    window_ = SDL_CreateWindow("zel views", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               windowWidth, windowHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    // Without blending, SDL's default would write translucent colours over the picture as if they
    // were opaque.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    auto fonts = FontSet::create(renderer_, ZEL_TEST_FONT_FILE);
    ASSERT_TRUE(fonts.has_value()) << fonts.error();
    fonts_ = std::move(*fonts);
    logos_ = std::make_unique<LogoCache>(renderer_);
    makeLibrary();
  }

  void TearDown() override {
    // The last pass of the test leaves the daylight theme on.
    setDaylight(false);
    // The views were built on a reference to the service, so they go before it.
    library_.reset();
    playlist_.reset();
    // Lets the scan held in makeLibrary run on before its service is destroyed.
    release_.open();
    service_.reset();
    // Logos and fonts were made with the renderer and must go while it still exists; the renderer
    // in turn goes before its window.
    logos_.reset();
    fonts_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_Quit();
  }

  // A DJ's crate: tagged tracks, most with a tempo, one whose file went missing, and a scan of
  // newly copied files that is still running.
  void makeLibrary() {
    // The order matters: paths_ keeps the same indexes, and the missing file and the playlist
    // entries are picked by them below. The escapes in the eighth entry are the UTF-8 bytes of an
    // accented e.
    const std::vector<test::TrackSpec> crate = {
        {"01.flac", "Moodymann", "Shades of Jae", "Deep House", 1999, 122, 12},
        {"02.flac", "Theo Parrish", "Summertime Is Here", "House", 2000, 118, 12},
        {"03.flac", "Kerri Chandler", "Rain (Original Mix)", "Deep House", 1998, 124, 12},
        {"04.flac", "Carl Craig", "At Les", "Techno", 1997, 128, 12},
        {"05.flac", "Robert Hood", "Minus", "Minimal Techno", 1994, 130, 12},
        {"06.flac", "Goldie", "Inner City Life", "Drum & Bass", 1995, 170, 12},
        {"07.flac", "Erykah Badu", "On & On", "Neo Soul", 1997, 0, 4},
        {"08.flac", "Caf\xC3\xA9 del Mar Ensemble", "Energia (Extended Sunset Reprise Version)",
         "Balearic", 2001, 96, 12},
        {"09.flac", "Lone", "Coreshine Dawn", "Electronic", 2012, 0, 4},
    };
    for (const test::TrackSpec& spec : crate) paths_.push_back(writeTrack(spec));
    openLibrary();
    scanMusic();
    service_->analyzeAll();
    waitIdle();
    // Removed only after the first scan has recorded it; the next scan then finds a known track
    // without its file. Index 8 is 09.flac.
    std::filesystem::remove(paths_[8]);  // the missing one
    service_->rescan();
    waitIdle();

    service_->create("Friday night");
    waitIdle();
    const auto playlists = service_->list();
    ASSERT_TRUE(playlists && !playlists->empty());
    std::vector<std::int64_t> entries;
    // Six entries, in an order unlike that of the files: 03.flac comes first, then 01.flac. The
    // missing track is left out.
    for (const std::size_t i : {2, 0, 3, 4, 5, 7}) entries.push_back(idOf(paths_[i]));
    service_->add(playlists->front().id, entries);
    waitIdle();

    writeTrack({"new/10.flac", "Floating Points", "Silhouettes", "Jazz", 2015});
    // Holding must come before the rescan, and the wait below makes sure the scan has reached the
    // hold. It stays there until TearDown, so nothing after this may wait for the service to be
    // idle.
    holdScans();
    service_->rescan();
    ASSERT_TRUE(reached_.waitFor());
  }

  // Called anew for each language and theme, so that no selection, filter or open edit carries
  // over from the pass before. The service and its library are shared by the passes.
  void makeViews() {
    library_ = std::make_unique<LibraryView>(*service_, dialogs_, translator_, nullptr, nullptr,
                                             clock_.function());
    library_->setAddToPlaylist([](const LibraryTrack&) {});
    library_->setQuitAction([] {});
    playlist_ = makePlaylistView(*service_, dialogs_, translator_, nullptr, clock_.function());
  }

  // One frame of the window: the theme's clear colour, the background, the view.
  void render(View& view, const Rect& area) {
    const Color clearColour = palette().background;
    SDL_SetRenderDrawColor(renderer_, redOf(clearColour), greenOf(clearColour), blueOf(clearColour),
                           255);
    // Clears the whole window, not just the area, so the smaller playlist picture has no remains
    // of the library around it.
    SDL_RenderClear(renderer_);
    fonts_->setDisplayScale(1);
    fonts_->setTextScale(1);
    SdlCanvas canvas(renderer_, *fonts_, logos_.get(), 1);
    drawBackground(canvas, area);
    // Layout comes first because it sets the places that tick and draw work with; the test also
    // taps at the places left by the last render.
    view.layout(area);
    view.tick();
    canvas.setTextScale(1);
    // The frame is not presented: SDL leaves the back buffer undefined after a present, and the
    // screenshot is taken from the renderer afterwards.
    view.draw(canvas);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<LogoCache> logos_;
  std::vector<std::filesystem::path> paths_;
  std::unique_ptr<LibraryView> library_;
  std::unique_ptr<PlaylistView> playlist_;

 private:
  bool videoStarted_ = false;
};

// Two languages by two themes make four passes of three pictures each, twelve files in all. Every
// pass must leave the shared library as it found it, since the next one expects the same rows.
TEST_F(ViewsScreenshots, TheLibraryAndThePlaylistInBothThemesAndTwoLanguages) {
  for (const Language language : {Language::english, Language::german}) {
    for (const bool daylight : {false, true}) {
      const std::string name =
          std::string(languageCode(language)) + (daylight ? "_daylight" : "_dark");
      SCOPED_TRACE(name);
      translator_.setLanguage(language);
      setDaylight(daylight);
      makeViews();

      // The first frame gives the list its layout, without which cellRect has no place to tap; the
      // second shows the new selection.
      render(*library_, libraryArea);
      // The third row selected, the missing filter off, the scan still running.
      tap(library_->list, centre(*library_->list.cellRect({2, TrackColumn::Title})));
      render(*library_, libraryArea);
      ASSERT_TRUE(service_->status().scanning);
      EXPECT_FALSE(library_->missingButton.rect.empty());
      EXPECT_FALSE(library_->addToPlaylistButton.rect.empty());
      EXPECT_TRUE(library_->list.rows[0].bpm.has_value()) << "the analysis found no tempo";
      EXPECT_TRUE(
          zel::test::saveScreenshot(renderer_, windowWidth, windowHeight, "library_view_" + name));

      // The missing files alone, their removal armed, and a title being edited in place.
      tap(library_->missingButton);
      // The filter changes the rows, so a frame is needed before the removal button and the title
      // cell are looked up.
      render(*library_, libraryArea);
      // A single tap only arms the removal; the row count checked below shows that the missing
      // track is still listed.
      tap(library_->removeMissingButton);
      const Point title = centre(*library_->list.cellRect({0, TrackColumn::Title}));
      library_->list.press(title);
      // A long press on the test's own clock: the pointer stays down while 500 ms pass, and the
      // frame's tick lets the view notice it before the release. No real time is spent.
      clock_.advance(std::chrono::milliseconds(500));
      render(*library_, libraryArea);
      library_->list.release(title);
      const KeyInput typed{std::string(" (Dub)")};
      // Adds text to the open edit, and no key follows to confirm it, so the picture shows the
      // edit in progress.
      library_->onKey(&typed);
      render(*library_, libraryArea);
      ASSERT_EQ(library_->list.rows.size(), 1u);
      ASSERT_TRUE(library_->tagEdit.has_value());
      EXPECT_TRUE(zel::test::saveScreenshot(renderer_, windowWidth, windowHeight,
                                            "library_view_" + name + "_missing"));

      render(*playlist_, playlistArea);
      tap(playlist_->list, centre(*playlist_->list.cellRect({1, TrackColumn::Title})));
      tap(playlist_->deleteButton);
      render(*playlist_, playlistArea);
      // All six entries are still there, so the one tap on delete has removed nothing.
      ASSERT_EQ(playlist_->list.rows.size(), 6u);
      EXPECT_TRUE(zel::test::saveScreenshot(renderer_, static_cast<int>(playlistArea.w),
                                            static_cast<int>(playlistArea.h),
                                            "playlist_view_" + name));
    }
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
