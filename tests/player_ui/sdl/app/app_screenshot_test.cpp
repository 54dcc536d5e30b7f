// Screenshots of the running application as a DJ sees it: the default separate windows and the
// one window, with a library of tracks, two loaded decks (one playing) and the crossfader and
// beat tools, in the dark and the daylight colours, and the first start on the common laptop and
// desktop screens. Each is the whole screen of a private display with a window manager, saved as
// a PNG in the build folder's "screenshots" folder, and each is checked for what it shows: every
// window or pane on the screen and none over another, every control inside its window or pane
// and drawn large enough to read, the library with its rows, every menu inside the window.

#include <gtest/gtest.h>

#include <cmath>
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

  // The first start on a screen of the size: without a layout file (separate windows), or with
  // the one the window-mode menu entry writes at a first start (the one window at its default
  // size). False where the test cannot run.
  bool startFirst(int width, int height, bool oneWindow) {
    AppOptions options;
    options.layoutText.clear();
    if (oneWindow) {
      LayoutState chosen = defaultWindowArrangement({0, 0, width, height}, {});
      chosen.mode = WindowMode::oneWindow;
      options.layoutText = writeLayout(chosen).value();
    }
    options.managedDisplay = std::pair{width, height};
    return start(options);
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
  if (!startFirst(c.width, c.height, c.oneWindow)) return;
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

// The devices dialog with the notice of a Mixxx import, opened at the first start: it shows whole
// in the window it opens in (the library window of a laptop or full HD screen is lower than its
// panel, and grows while it is open), the notice on its own row; closed, everything stands where
// it stood.
// A screen and a language.
struct ScreenInLanguage {
  int width, height;
  bool oneWindow;
  Language language;
};

std::string caseName(const ScreenInLanguage& c) {
  return std::string(c.oneWindow ? "one_window_" : "separate_windows_") +
         std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
         std::string(languageCode(c.language));
}

void PrintTo(const ScreenInLanguage& c, std::ostream* out) { *out << caseName(c); }

// The three screens in both modes, each in one of the languages with the longest texts.
const std::vector<ScreenInLanguage> kScreensInLongLanguages = {
    {1280, 720, false, Language::greek},  {1366, 768, false, Language::russian},
    {1920, 1080, false, Language::german}, {1280, 720, true, Language::french},
    {1366, 768, true, Language::russian}, {1920, 1080, true, Language::greek},
};

class DevicesDialogScreenshotTest : public AppScreenshotTest,
                                    public ::testing::WithParamInterface<ScreenInLanguage> {};

TEST_P(DevicesDialogScreenshotTest, ShowsWholeInTheWindowItOpensIn) {
  const ScreenInLanguage& c = GetParam();
  if (!startFirst(c.width, c.height, c.oneWindow)) return;
  app->translator.setLanguage(c.language);
  app->retitleWindows();
  frames(3);
  const std::vector<ShownPlace> before = shownArrangement(*app).places;

  app->devicesNotice = app->translator.tr(
      "dialog.devices.imported", {textArg("name", "Allen&Heath Xone K2/K1"),
                                  numberArg("count", 112), numberArg("number", 14)});
  app->openDevicesDialog();
  ASSERT_NE(app->devicesDialog, nullptr);
  const DevicesDialog& dialog = *app->devicesDialog;
  AppWindow& host = *app->dialogWindow;
  const auto whole = [&] {
    return dialog.panelRect.w == dialog.wholeWidth() && dialog.panelRect.h == dialog.wholeHeight();
  };
  EXPECT_TRUE(frameUntil(whole)) << dialog.panelRect.w << " x " << dialog.panelRect.h << " in "
                                 << host.contentRect().w << " x " << host.contentRect().h;
  frames(2);
  const Rect content = host.contentRect();
  const Rect& panel = dialog.panelRect;
  EXPECT_TRUE(panel.x >= 0 && panel.y >= 0 && panel.x + panel.w <= content.w &&
              panel.y + panel.h <= content.h);
  EXPECT_LE(dialog.noticeRect.y + ModalDialog::rowHeight, dialog.okButton.rect.y)
      << "the notice is squeezed beside the buttons";
  const Placement grown = host.placement();
  const Rect screen = shownArrangement(*app).bounds;
  if (!c.oneWindow) {
    EXPECT_TRUE(grown.x >= screen.x && grown.y >= screen.y &&
                grown.x + grown.w <= screen.x + screen.w &&
                grown.y + grown.h <= screen.y + screen.h);
  }
  saveScreen("devices_dialog_" + caseName(c));

  app->devicesDialog->result = 257;
  ASSERT_TRUE(frameUntil([&] { return app->devicesDialog == nullptr; }));
  const auto backInPlace = [&] {
    const std::vector<ShownPlace> after = shownArrangement(*app).places;
    if (after.size() != before.size()) return false;
    for (std::size_t i = 0; i < after.size(); ++i)
      if (std::abs(after[i].rect.x - before[i].rect.x) > 0.01f ||
          std::abs(after[i].rect.y - before[i].rect.y) > 0.01f ||
          std::abs(after[i].rect.w - before[i].rect.w) > 0.01f ||
          std::abs(after[i].rect.h - before[i].rect.h) > 0.01f)
        return false;
    return true;
  };
  EXPECT_TRUE(frameUntil(backInPlace));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DevicesDialogScreenshotTest,
    ::testing::ValuesIn(kScreensInLongLanguages),
    [](const auto& info) { return caseName(info.param); });

// The long texts at the first start of each screen, in the longest languages: the library's
// column titles and filter hints between the decks, its status text beside three buttons, a
// deck's load error with a long file name, and in the one window the playlist's buttons and its
// status line after an import.
class LongTextsScreenshotTest : public AppScreenshotTest,
                                public ::testing::WithParamInterface<ScreenInLanguage> {};

TEST_P(LongTextsScreenshotTest, StandWholeWhereTheyAreShown) {
  const ScreenInLanguage& c = GetParam();
  if (!startFirst(c.width, c.height, c.oneWindow)) return;
  app->translator.setLanguage(c.language);
  app->retitleWindows();
  for (const char* name : {"Harbour Lights.wav", "Night Drive.wav", "Paper Moons.wav",
                           "Saltwater.wav", "Velvet Static.wav", "Amber Road.wav"})
    writeTrack(name, 5);
  const std::vector<core::api::LibraryTrack> tracks = scanMusic(6);
  ASSERT_EQ(tracks.size(), 6u);
  std::filesystem::remove(tracks[5].path);
  library->rescan();
  ASSERT_TRUE(frameUntil([&] {
    return library->status().missingCount == 1 && !library->status().scanning;
  }));
  LibraryView& libraryView = *app->libraryView;
  ASSERT_TRUE(frameUntil([&] { return libraryView.list.rows.size() == 6; }));
  libraryView.list.selection = 0;
  libraryView.missingOnly = true;
  ASSERT_TRUE(frameUntil([&] { return libraryView.list.rows.size() == 1; }));
  libraryView.list.selection = 0;
  libraryView.showNotice("library.notice.select_first");
  ASSERT_FALSE(app->loadTrack(
      deck(0), fileTrack(music() / "Velvet Static - A New Error in the Machine (Live at the "
                                   "Closing Party 2019).flac")));
  if (c.oneWindow) {
    app->openTool(SdlApp::Tool::playlist);
    ASSERT_NE(app->playlistView, nullptr);
    // Shown first: an import that ends before the view's first look is not announced.
    ASSERT_TRUE(frameUntil([&] { return app->playlistView->lastRevision.has_value(); }));
    const std::filesystem::path m3u = dir.file("Friday Night.m3u");
    std::ofstream(m3u) << "#EXTM3U\n"
                       << tracks[0].path.string() << "\n"
                       << (music() / "Unknown.wav").string() << "\n";
    library->playlists().importM3u(m3u);
    ASSERT_TRUE(frameUntil([&] { return app->playlistView->importSummary; }));
  }
  frames(3);
  // The status text stands on a row of its own over the three buttons, the list above it.
  EXPECT_LE(libraryView.list.rect.y + libraryView.list.rect.h, libraryView.statusTextRect.y);
  EXPECT_LE(libraryView.statusTextRect.y + libraryView.statusTextRect.h,
            libraryView.statusRect.y + libraryView.statusRect.h);
  saveScreen("long_texts_" + caseName(c));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LongTextsScreenshotTest,
    ::testing::ValuesIn(kScreensInLongLanguages),
    [](const auto& info) { return caseName(info.param); });

// A library that could not be opened: the reason on the first deck, the only window without a
// library, on the common screens in both window modes, and in the longest languages.

class LibraryFailureScreenshotTest : public AppScreenshotTest,
                                     public ::testing::WithParamInterface<ScreenInLanguage> {};

TEST_P(LibraryFailureScreenshotTest, TheReasonStandsOnTheFirstDeck) {
  const ScreenInLanguage& c = GetParam();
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
                         ::testing::Values(ScreenInLanguage{1280, 720, false, Language::english},
                                           ScreenInLanguage{1366, 768, false, Language::english},
                                           ScreenInLanguage{1920, 1080, false, Language::english},
                                           ScreenInLanguage{1280, 720, true, Language::english},
                                           ScreenInLanguage{1366, 768, true, Language::english},
                                           ScreenInLanguage{1920, 1080, true, Language::english},
                                           ScreenInLanguage{1280, 720, true, Language::russian},
                                           ScreenInLanguage{1280, 720, false, Language::german},
                                           ScreenInLanguage{1280, 720, false, Language::french}),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace zel::player_ui::sdl
