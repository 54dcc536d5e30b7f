// Screenshots of the running application as a DJ sees it: the default separate windows and the
// one window, with a library of tracks, two loaded decks (one playing) and the crossfader and
// beat tools, in the dark and the daylight colours, and the first start on the common laptop and
// desktop screens. Each is the whole screen of a private display with a window manager, saved as
// a PNG in the build folder's "screenshots" folder, and each is checked for what it shows: every
// window or pane on the screen and none over another, every control inside its window or pane
// and drawn large enough to read, the library with its rows, every menu inside the window.

#include <gtest/gtest.h>

#include <fstream>

#include "core/api/engine_command.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/player_ui/sdl/app/shown_arrangement.h"
#include "tests/support/audio_files.h"

namespace zel::player_ui::sdl {
namespace {

// The least a DJ must be able to read: decks and mixer at 70 % of their design size (text of
// 11 points), and the library with five rows.
constexpr float kLeastScale = 0.7f;
constexpr std::size_t kLeastRows = 5;

class AppScreenshotTest : public AppTest {
 protected:
  // A small crate: tracks at a tempo each, so the decks show tempo and waveform.
  void fillLibraryAndDecks() {
    const struct {
      const char* name;
      double bpm;
    } crate[] = {
        {"Harbour Lights.wav", 122}, {"Night Drive.wav", 126},   {"Paper Moons.wav", 118},
        {"Saltwater.wav", 124},      {"Velvet Static.wav", 128}, {"Amber Road.wav", 120},
        {"Low Tide.wav", 125},       {"Glass Garden.wav", 127},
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
    ASSERT_TRUE(app->loadTrack(deck(0), tracks[4]));
    ASSERT_TRUE(app->loadTrack(deck(1), tracks[6]));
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
  EXPECT_TRUE(everythingShown(*app, kLeastScale, kLeastRows));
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
  EXPECT_TRUE(everythingShown(*app, kLeastScale, kLeastRows));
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
  frames(3);  // the loaded panes take their places in the next frames
  // The DJ's own arrangement gives the library 430 of the 1000 units: four rows.
  EXPECT_TRUE(everythingShown(*app, kLeastScale, 4));
  saveScreen("app_one_window_loaded_layout");
}

// The first start on a screen: without a layout file (separate windows), or with the one the
// window-mode menu entry writes at a first start (the one window at its default size).
struct FirstStart {
  int width, height;
  bool oneWindow;
  std::size_t leastRows;
  // Where everything stood before the laptop arrangements came; it must stay there.
  std::vector<ShownPlace> unchanged;
};

// At 1920 x 1080 the library window shows six rows; the one window opens at 1047 x 927 and its
// library pane shows four and a half.
const std::vector<ShownPlace> kFullHdSeparate = {
    {"deck 1", {348, 0, 380, 514}},     {"deck 2", {1192, 0, 380, 514}},
    {"library", {348, 562, 1224, 506}}, {"mixer", {740, 234, 440, 280}},
    {"beats", {740, 0, 440, 186}},
};
const std::vector<ShownPlace> kFullHdOneWindow = {
    {"deck 1", {6.28674f, 6, 323.768f, 463.5f}},
    {"deck 2", {716.945f, 6, 323.768f, 463.5f}},
    {"library", {6, 475.5f, 1035, 445.5f}},
    {"mixer", {336.055f, 205.373f, 374.89f, 264.127f}},
    {"beats", {336.055f, 6, 374.89f, 193.373f}},
};

std::string caseName(const FirstStart& c) {
  return std::string(c.oneWindow ? "one_window_" : "separate_windows_") + std::to_string(c.width) +
         "x" + std::to_string(c.height);
}

void PrintTo(const FirstStart& c, std::ostream* out) { *out << caseName(c); }

class FirstStartScreenshotTest : public AppScreenshotTest,
                                 public ::testing::WithParamInterface<FirstStart> {};

TEST_P(FirstStartScreenshotTest, ShowsEveryDeckTheMixerAndTheLibrary) {
  const FirstStart& c = GetParam();
  AppOptions options;
  options.layoutText.clear();
  if (c.oneWindow) {
    LayoutState chosen = defaultWindowArrangement({0, 0, c.width, c.height}, {});
    chosen.mode = WindowMode::oneWindow;
    options.layoutText = writeLayout(chosen).value();
  }
  options.managedDisplay = std::pair{c.width, c.height};
  if (!start(options)) return;
  ASSERT_EQ(app->oneWindow != nullptr, c.oneWindow);
  fillLibraryAndDecks();
  frames(3);
  EXPECT_TRUE(everythingShown(*app, kLeastScale, c.leastRows));
  const std::vector<ShownPlace> shown = shownArrangement(*app).places;
  if (!c.unchanged.empty()) {
    ASSERT_EQ(shown.size(), c.unchanged.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].name, c.unchanged[i].name);
      const Rect& got = shown[i].rect;
      const Rect& want = c.unchanged[i].rect;
      EXPECT_NEAR(got.x, want.x, 0.01) << shown[i].name;
      EXPECT_NEAR(got.y, want.y, 0.01) << shown[i].name;
      EXPECT_NEAR(got.w, want.w, 0.01) << shown[i].name;
      EXPECT_NEAR(got.h, want.h, 0.01) << shown[i].name;
    }
  }
  saveScreen("app_first_start_" + caseName(c));
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartScreenshotTest,
                         ::testing::Values(FirstStart{1280, 720, false, kLeastRows, {}},
                                           FirstStart{1366, 768, false, kLeastRows, {}},
                                           FirstStart{1920, 1080, false, 6, kFullHdSeparate},
                                           FirstStart{1280, 720, true, kLeastRows, {}},
                                           FirstStart{1366, 768, true, kLeastRows, {}},
                                           FirstStart{1920, 1080, true, 4, kFullHdOneWindow}),
                         [](const auto& info) { return caseName(info.param); });

// A library that could not be opened: the reason on the first deck, the only window without a
// library, on the common screens in both window modes, and in the longest languages.
struct LibraryFailure {
  int width, height;
  bool oneWindow;
  Language language;
};

std::string caseName(const LibraryFailure& c) {
  return std::string(c.oneWindow ? "one_window_" : "separate_windows_") + std::to_string(c.width) + "x" +
         std::to_string(c.height) + "_" + std::string(languageCode(c.language));
}

void PrintTo(const LibraryFailure& c, std::ostream* out) { *out << caseName(c); }

class LibraryFailureScreenshotTest : public AppScreenshotTest,
                                     public ::testing::WithParamInterface<LibraryFailure> {};

TEST_P(LibraryFailureScreenshotTest, TheReasonStandsOnTheFirstDeck) {
  const LibraryFailure& c = GetParam();
  AppOptions options = withoutLibrary();
  options.layoutText = c.oneWindow ? oneWindowLayout(c.width, c.height) : "";
  options.managedDisplay = std::pair{c.width, c.height};
  if (!start(options)) return;
  app->translator.setLanguage(c.language);
  app->showLibraryFailure(
      "the library database was made by another version of zel (schema 3, this one reads 2); delete it and add "
      "the music folders again");
  ASSERT_TRUE(deck(0).view->messageShown());
  saveScreen("library_failure_" + caseName(c));
}

INSTANTIATE_TEST_SUITE_P(Screens, LibraryFailureScreenshotTest,
                         ::testing::Values(LibraryFailure{1280, 720, false, Language::english},
                                           LibraryFailure{1366, 768, false, Language::english},
                                           LibraryFailure{1920, 1080, false, Language::english},
                                           LibraryFailure{1280, 720, true, Language::english},
                                           LibraryFailure{1366, 768, true, Language::english},
                                           LibraryFailure{1920, 1080, true, Language::english},
                                           LibraryFailure{1280, 720, true, Language::russian},
                                           LibraryFailure{1280, 720, false, Language::german},
                                           LibraryFailure{1280, 720, false, Language::french}),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace zel::player_ui::sdl
