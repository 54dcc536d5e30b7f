// Screenshots of the running application as a DJ sees it: the default separate windows and the
// one window, with a library of tracks, two loaded decks (one playing) and the crossfader and
// beat tools, in the dark and the daylight colours. Each is the whole screen of a private
// display with a window manager, saved as a PNG in the build folder's "screenshots" folder.

#include <gtest/gtest.h>

#include <fstream>

#include "core/api/engine_command.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/support/audio_files.h"
#include "tests/support/screenshot.h"
#include "tests/support/x11_screen.h"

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

  void saveScreen(const std::string& name) {
    frames(10);
    const auto screen = zel::test::x11ScreenPixels();
    ASSERT_TRUE(screen) << screen.error();
    const auto saved =
        zel::test::saveScreenshot(name, screen->pixels, screen->width, screen->height);
    ASSERT_TRUE(saved) << saved.error();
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

// A library that could not be opened: the reason on the first deck, the only window without a
// library, on the screens DJs' laptops have, in both window modes and the longest languages.
TEST_F(AppScreenshotTest, TheReasonForTheMissingLibraryOnTheFirstDeck) {
  const std::string reason =
      "the library database was made by another version of zel (schema 3, this one reads 2); delete it and "
      "add the music folders again";
  const struct {
    int width, height;
    bool oneWindow;
    Language language;
  } cases[] = {
      {1920, 1080, false, Language::english}, {1366, 768, false, Language::english},
      {1280, 720, false, Language::english},  {1920, 1080, true, Language::english},
      {1366, 768, true, Language::english},   {1280, 720, true, Language::english},
      {1280, 720, true, Language::russian},   {1280, 720, false, Language::german},
  };
  for (const auto& c : cases) {
    const std::string name = "library_failure_" + std::string(c.oneWindow ? "one_window_" : "separate_") +
                             std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
                             std::string(languageCode(c.language));
    SCOPED_TRACE(name);
    AppOptions options = withoutLibrary();
    options.layoutText = c.oneWindow ? oneWindowLayout(c.width, c.height) : "";
    std::filesystem::remove(layoutFile());  // the default layout when there is none
    options.managedDisplay = std::pair{c.width, c.height};
    if (!start(options)) return;
    app->translator.setLanguage(c.language);
    app->showLibraryFailure(reason);
    ASSERT_TRUE(deck(0).view->messageShown());
    saveScreen(name);
    app.reset();
    TearDown();
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
