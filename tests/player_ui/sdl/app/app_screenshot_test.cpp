// Screenshots of the running application as a DJ sees it: the default separate windows and the
// one window, with a library of tracks, two loaded decks (one playing) and the crossfader and
// beat tools, in the dark and the daylight colours. Each is the whole screen of a private
// display with a window manager, saved as a PNG in the build folder's "screenshots" folder.

#include <gtest/gtest.h>

#include <fstream>

#include "core/api/engine_command.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/support/audio_files.h"

namespace zel::player_ui::sdl {
namespace {

class AppScreenshotTest : public AppTest {
 protected:
  // A small crate: tracks at a tempo each, so the decks show tempo and waveform.
  void fillLibraryAndDecks() {
    const struct {
      const char* name;
      double bpm;
    } crate[] = {
        {"Harbour Lights.wav", 122}, {"Night Drive.wav", 126},   {"Paper Moons.wav", 118},
        {"Saltwater.wav", 124},      {"Velvet Static.wav", 128},
    };
    for (const auto& track : crate) {
      const zel::test::TestAudio beat = zel::test::clicks(20 * 44100, track.bpm);
      zel::test::TestAudio mixed = zel::test::tone(20 * 44100, 110, 0.15f);
      for (std::size_t i = 0; i < mixed.samples.size(); ++i) mixed.samples[i] += beat.samples[i];
      zel::test::writeAudioFile(music() / track.name, mixed, zel::test::AudioFileType::wav);
    }
    const std::vector<core::api::LibraryTrack> tracks = scanMusic(std::size(crate));
    ASSERT_EQ(tracks.size(), std::size(crate));
    ASSERT_GE(app->deckWindows.size(), 2u);
    ASSERT_TRUE(app->loadTrack(deck(0), tracks[1]));
    ASSERT_TRUE(app->loadTrack(deck(1), tracks[3]));
    ASSERT_TRUE(frameUntil([&] { return deck(0).analysisShown && deck(1).analysisShown; },
                           std::chrono::seconds(60)));
    core->commandRing()->push(core::api::PlayCommand{deck(0).deck});
    ASSERT_TRUE(frameUntil([&] { return deck(0).view->status.position > 2; }));
    ASSERT_TRUE(frameUntil([&] { return app->libraryView->list.rows.size() == std::size(crate); }));
    app->libraryView->list.selection = 2;
  }

  void bothThemes(const std::string& name) {
    saveScreen(name + "_dark");
    app->libraryView->toggleDaylight();
    saveScreen(name + "_daylight");
  }
};

TEST_F(AppScreenshotTest, SeparateWindows) {
  AppOptions options;
  options.layoutText.clear();  // the default layout: two decks with the tools between them
  options.managedDisplay = std::pair{1600, 1000};
  if (!start(options)) return;
  fillLibraryAndDecks();
  bothThemes("app_separate_windows");
}

TEST_F(AppScreenshotTest, OneWindow) {
  AppOptions options;
  options.layoutText = oneWindowLayout(
      1600, 1000,
      "mdi player A\nmdi player B\nmdi mixer open\nmdi playlist closed\nmdi beats open\n");
  options.managedDisplay = std::pair{1600, 1000};
  if (!start(options)) return;
  ASSERT_NE(app->oneWindow, nullptr);
  fillLibraryAndDecks();
  bothThemes("app_one_window");
}

// A layout of three deck panes arranged by hand, loaded while the one window runs.
TEST_F(AppScreenshotTest, OneWindowAfterLoadingALayout) {
  AppOptions options;
  options.layoutText = oneWindowLayout(
      1600, 1000,
      "mdi player A\nmdi player B\nmdi mixer open\nmdi playlist closed\nmdi beats open\n");
  options.managedDisplay = std::pair{1600, 1000};
  if (!start(options)) return;
  ASSERT_NE(app->oneWindow, nullptr);
  fillLibraryAndDecks();
  const std::filesystem::path loaded = dir.file("three.zellayout");
  std::ofstream(loaded) << oneWindowLayout(1600, 1000,
                                           "mdi player A 0 0 500 560\n"
                                           "mdi player - remaining 510 0 500 560\n"
                                           "mdi player B 1020 0 500 560\n"
                                           "mdi mixer closed\n"
                                           "mdi playlist open 1060 570 540 430\n"
                                           "mdi beats open 0 570 250 430\n"
                                           "mdi area 1600 1000\n"
                                           "mdi library 260 570 790 430\n");
  ASSERT_EQ(app->libraryView->loadLayout(loaded), LibraryView::LayoutLoaded::Applied);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  saveScreen("app_one_window_loaded_layout");
}

}  // namespace
}  // namespace zel::player_ui::sdl
