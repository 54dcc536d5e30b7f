// The library view and the playlist view in application windows, drawn by the window as every
// frame is, over a library of tagged tracks with analysed tempos, a missing file and a scan
// running, in both themes, in English and in German. Saved as PNG files under the build folder
// for a person to look at.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/views/library_view.h"
#include "player_ui/sdl/views/playlist_view.h"
#include "player_ui/sdl/windows/app_window.h"
#include "tests/player_ui/sdl/views/library_fixture.h"
#include "tests/player_ui/sdl/windows/app_window_fixture.h"
#include "tests/support/screenshot.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::LibraryTrack;
using test::centreOf;
using test::tap;

constexpr WindowOptions libraryWindow{"Library", 1000, 700, false, false, false};
constexpr WindowOptions playlistWindow{"Playlist", 560, 640, false, false, false};  // its default

class ViewsScreenshots : public AppWindowTest, public test::TestLibrary {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    makeLibrary();
  }

  void TearDown() override {
    setDaylight(false);
    AppWindowTest::TearDown();
    library_.reset();
    playlist_.reset();
  }

  // A DJ's crate: tagged tracks, most with a tempo, one whose file went missing, and a scan of
  // newly copied files that is still running.
  void makeLibrary() {
    const std::vector<test::TrackFile> crate = {
        {"01.flac", "Mossgrove", "Shades of Jade", "Deep House", 1999, 122, 12},
        {"02.flac", "Tomas Parra", "Summer Is Here", "House", 2000, 118, 12},
        {"03.flac", "Kemi Chase", "Rain (Original Mix)", "Deep House", 1998, 124, 12},
        {"04.flac", "Cora Crane", "At Dusk", "Techno", 1997, 128, 12},
        {"05.flac", "Rosa Hale", "Minus", "Minimal Techno", 1994, 130, 12},
        {"06.flac", "Gilda", "Inner Town Life", "Drum & Bass", 1995, 170, 12},
        {"07.flac", "Esme Brandt", "On & On", "Neo Soul", 1997, 0, 4},
        {"08.flac", "Caf\xC3\xA9 Mar\xC3\xADtimo Ensemble", "Energia (Extended Sunset Reprise Version)",
         "Balearic", 2001, 96, 12},
        {"09.flac", "Lumen", "Coreshine Dawn", "Electronic", 2012, 0, 4},
    };
    for (const test::TrackFile& track : crate) paths_.push_back(writeTrack(track));
    openLibrary();
    scanMusic();
    service_->analyzeAll();
    waitIdle();
    std::filesystem::remove(paths_[8]);  // the missing one
    service_->rescan();
    waitIdle();

    service_->create("Friday night");
    waitIdle();
    const auto playlists = service_->list();
    ASSERT_TRUE(playlists && !playlists->empty());
    std::vector<core::api::TrackId> entries;
    for (const std::size_t i : {2, 0, 3, 4, 5, 7}) entries.push_back(idOf(paths_[i]));
    service_->add(playlists->front().id, entries);
    waitIdle();

    writeTrack({"new/10.flac", "Field Patterns", "Silhouettes", "Jazz", 2015});
    holdScans();
    service_->rescan();
    ASSERT_TRUE(reached_.waitFor());
  }

  void makeViews() {
    library_ = std::make_unique<LibraryView>(*service_, dialogs_, translator_, nullptr, nullptr,
                                             clock_.function());
    library_->setAddToPlaylist([](const LibraryTrack&) {});
    library_->setQuitAction([] {});
    playlist_ = makePlaylistView(*service_, dialogs_, translator_, nullptr, clock_.function());
  }

  // One frame of the window, drawn by the window itself, saved under the name.
  void save(AppWindow& window, const std::string& name) {
    const std::vector<Color> pixels = renderIntoTexture(window);
    const auto saved = zel::test::saveScreenshot(name, pixels, targetWidth_, targetHeight_);
    EXPECT_TRUE(saved.has_value()) << saved.error();
  }

  std::vector<std::filesystem::path> paths_;
  std::unique_ptr<LibraryView> library_;
  std::unique_ptr<PlaylistView> playlist_;
};

TEST_F(ViewsScreenshots, TheLibraryAndThePlaylistInBothThemesAndTwoLanguages) {
  AppWindow* libraryShown = open(libraryWindow);
  AppWindow* playlistShown = open(playlistWindow);
  ASSERT_TRUE(libraryShown != nullptr && playlistShown != nullptr);
  for (const Language language : {Language::english, Language::german}) {
    for (const bool daylight : {false, true}) {
      const std::string name =
          std::string(languageCode(language)) + (daylight ? "_daylight" : "_dark");
      SCOPED_TRACE(name);
      translator_.setLanguage(language);
      setDaylight(daylight);
      makeViews();
      libraryShown->host.addView(library_.get(), std::nullopt, false);
      playlistShown->host.addView(playlist_.get(), std::nullopt, false);

      // The third row selected, the missing filter off, the scan still running.
      renderIntoTexture(*libraryShown);
      tap(library_->list, centreOf(*library_->list.cellRect({2, TrackColumn::Title})));
      save(*libraryShown, "library_view_" + name);
      ASSERT_TRUE(service_->status().scanning);
      EXPECT_FALSE(library_->missingButton.rect.empty());
      EXPECT_FALSE(library_->addToPlaylistButton.rect.empty());
      EXPECT_TRUE(library_->list.rows[0].bpm.has_value()) << "the analysis found no tempo";

      // The missing files alone, their removal armed, and a title being edited in place.
      tap(library_->missingButton);
      renderIntoTexture(*libraryShown);
      tap(library_->removeMissingButton);
      const Point title = centreOf(*library_->list.cellRect({0, TrackColumn::Title}));
      library_->list.press(title);
      clock_.advance(std::chrono::milliseconds(500));
      renderIntoTexture(*libraryShown);
      library_->list.release(title);
      const KeyInput typed{std::string(" (Dub)")};
      library_->onKey(&typed);
      save(*libraryShown, "library_view_" + name + "_missing");
      ASSERT_EQ(library_->list.rows.size(), 1u);
      ASSERT_TRUE(library_->tagEdit.has_value());

      // The second entry selected, the delete confirmation armed.
      renderIntoTexture(*playlistShown);
      tap(playlist_->list, centreOf(*playlist_->list.cellRect({1, TrackColumn::Title})));
      tap(playlist_->deleteButton);
      save(*playlistShown, "playlist_view_" + name);
      ASSERT_EQ(playlist_->list.rows.size(), 6u);
      EXPECT_EQ(playlist_->deleteButton.label, translator_.tr("playlist.delete_confirm"));

      libraryShown->host.removeView(library_.get());
      playlistShown->host.removeView(playlist_.get());
    }
  }
}

// A library pane too low for its fields, as a small one window gives it: the status line stays
// under the column header, clear of the filters.
TEST_F(ViewsScreenshots, TheLibraryInAViewTooLowForItsRows) {
  AppWindow* shown = open({"zel - Library", 800, 200, false, false, false});
  ASSERT_NE(shown, nullptr);
  makeViews();
  shown->host.addView(library_.get(), std::nullopt, false);
  renderIntoTexture(*shown);
  save(*shown, "library_view_too_low");
  for (const TextField& filter : library_->filterFields)
    EXPECT_LE(filter.rect.y + filter.rect.h, library_->statusRect.y);
  EXPECT_GE(library_->statusRect.y, library_->header.rect.y + library_->header.rect.h);
  shown->host.removeView(library_.get());
}

}  // namespace
}  // namespace zel::player_ui::sdl
