// The whole program as a user meets it. Each test starts the built zel on a private X server with
// a window manager, with a data folder of its own and SDL's disk audio driver writing the master
// to a file, then reads its windows back, presses its keys, clicks it, listens to what it plays
// and ends it as a user does. Waits are polls with generous limits, never fixed sleeps: a slow
// machine only takes longer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/library/database.h"
#include "core/library/database_connection.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/settings/settings.h"
#include "tests/program/captured_audio.h"
#include "tests/program/shown_windows.h"
#include "tests/program/zel_process.h"
#include "tests/support/audio_files.h"
#include "tests/support/file_text.h"
#include "tests/support/managed_display.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

namespace zel::test {
namespace {

using namespace std::chrono_literals;
using player_ui::sdl::LayoutState;
using player_ui::sdl::Placement;
using Texts = std::vector<std::string>;

constexpr auto startLimit = 60s;  // the program's windows, under a sanitizer too
constexpr auto soundLimit = 20s;  // a change heard in the capture
// A few frames of the program, under a sanitizer too: time for windows just shown or uncovered
// to be drawn again.
constexpr auto uncoveredRedrawn = 200ms;
constexpr std::uint32_t rate = 48000;  // what the program asks of the device
constexpr float toneAmplitude = 0.5f;
// A deck on one side of the crossfader at its centre: sin(pi / 4).
constexpr double centreGain = 0.70710678;

constexpr const char* usage =
    "usage: zel [--version] [--headphones] [--add-folder <folder>]... [<audio file>]\n"
    "  --version             print the version and stop\n"
    "  --headphones          master on output channels 1/2, headphones on 3/4\n"
    "                        (needs a 4-channel audio device)\n"
    "  --add-folder <folder> add a music folder to the library and scan it\n";

// Places in the windows, in their content's units at the default sizes.
constexpr std::pair<int, int> holdAButton{36, 112};   // the crossfader's hold buttons
constexpr std::pair<int, int> holdBButton{404, 112};
// The middle of a deck's play button: the play triangle's dark when stopped, the green between
// the pause bars while the deck plays.
constexpr std::pair<int, int> playButtonMiddle{257, 289};
// The same in the first deck's pane of the one window at its default size, 1047 x 927.
constexpr std::pair<int, int> oneWindowPlayButtonMiddle{226, 280};
// The library window's menu bar and the entries of its menus, as (x, y) in the library window.
constexpr std::pair<int, int> emptyMenuBar{800, 21};
constexpr std::pair<int, int> viewMenu{267, 21};
constexpr std::pair<int, int> oneWindowEntry{345, 239};
constexpr std::pair<int, int> daylightEntry{330, 327};
constexpr std::pair<int, int> layoutMenu{338, 21};
constexpr std::pair<int, int> saveLayoutEntry{380, 151};

const Texts defaultTitles = {"zel - Player 01", "zel - Player 02", "zel - Library",
                             "zel - Crossfader", "zel - Beat waveforms"};

// A track of tones one after the other, each (seconds, hertz), at the device's rate, so that what
// the capture holds is the file's samples times the gains.
void writeTones(const std::filesystem::path& path,
                const std::vector<std::pair<double, double>>& segments) {
  TestAudio audio;
  audio.sampleRate = rate;
  for (const auto& [seconds, hertz] : segments) {
    const TestAudio part = tone(static_cast<std::uint64_t>(seconds * rate), hertz, toneAmplitude, rate);
    audio = audio.samples.empty() ? part : concat(std::move(audio), part);
  }
  writeAudioFile(path, audio, AudioFileType::wavFloat);
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto display = ManagedDisplay::start(1920, 1080);
    ASSERT_TRUE(display.has_value()) << display.error();
    display_ = std::move(*display);
    std::filesystem::create_directories(dataHome());
  }

  std::filesystem::path dataHome() const { return dir.path() / "data-home"; }
  std::filesystem::path data() const { return dataHome() / "zel"; }
  std::filesystem::path captureFile() const { return dir.path() / "master.raw"; }

  // A fresh data folder, the disk driver's capture, English.
  EnvironmentChanges environment() const {
    EnvironmentChanges changes = {{"XDG_DATA_HOME", dataHome().string()},
                                  {"SDL_AUDIODRIVER", "disk"},
                                  {"SDL_DISKAUDIOFILE", captureFile().string()},
                                  {"SDL_VIDEODRIVER", "x11"},
                                  {"LANGUAGE", std::nullopt},
                                  {"LANG", std::nullopt},
                                  {"LC_ALL", std::nullopt},
                                  {"LC_MESSAGES", std::nullopt}};
#if defined(__SANITIZE_ADDRESS__)
    // Without a graphics card SDL draws through Mesa's software OpenGL, which it unloads at
    // shut-down; the state Mesa's sensors library keeps then looks leaked, in a library that is
    // gone and so cannot be named in a suppression. Under the leak checker zel draws with SDL's
    // own software renderer instead, which loads no OpenGL.
    changes["SDL_RENDER_DRIVER"] = "software";
    changes["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
#endif
    return changes;
  }

  std::unique_ptr<ZelProcess> start(const Texts& arguments, EnvironmentChanges changes = {}) {
    EnvironmentChanges all = environment();
    for (auto& [name, value] : changes) all[name] = value;
    auto process = std::make_unique<ZelProcess>(arguments, all, dir.path());
    EXPECT_TRUE(process->started());
    return process;
  }

  // The windows of those titles, read back once all are shown.
  std::vector<ShownWindow> windowsOf(ZelProcess& zel, const Texts& titles) {
    const auto windows = waitForWindows(titles, startLimit);
    if (!windows) {
      ADD_FAILURE() << "windows missing; shown: " << ::testing::PrintToString(titlesOf(shownWindows()))
                    << "\nerror stream: " << zel.errorOutput();
      return {};
    }
    return *windows;
  }

  // A first start with an empty library asks for a music folder in a file dialog of its own; the
  // user cancels it here, and the program goes on without one.
  void cancelFolderQuestion() {
    const auto dialog = waitForWindows({"zenity"}, startLimit);
    ASSERT_TRUE(dialog.has_value()) << "no folder question";
    ASSERT_TRUE(requestClose(dialog->front()));
    ASSERT_TRUE(eventually([] { return !findWindow(shownWindows(), "zenity"); }, startLimit,
                           pollInterval));
    // The windows it covered are drawn again in the program's next frames, once the X server has
    // told it that they show again; a screenshot taken before would still hold the dialog.
    std::this_thread::sleep_for(uncoveredRedrawn);
  }

  // Ends the program as a user does, through the library window's close button, and expects a
  // clean exit.
  void quit(ZelProcess& zel, const ShownWindow& library) {
    ASSERT_TRUE(requestClose(library));
    const auto code = zel.waitForExit(startLimit);
    ASSERT_TRUE(code.has_value()) << "still running after the close";
    EXPECT_EQ(*code, 0) << zel.errorOutput();
  }

  CapturedAudio capture() const { return CapturedAudio(captureFile(), rate, 2); }

  // zel with a 440 Hz track for the first deck and a folder holding one 330 Hz track to scan.
  std::unique_ptr<ZelProcess> startTwoDecks() {
    const std::filesystem::path track = dir.file("first.wav");
    writeTones(track, {{60, 440}});
    const std::filesystem::path music = dir.file("music");
    std::filesystem::create_directories(music);
    writeTones(music / "second.wav", {{60, 330}});
    return start({track.string(), "--add-folder", music.string()});
  }
  // Deck 1 playing the 440 Hz track (side A), deck 2 the 330 Hz track loaded from the scanned
  // library (side B), both heard at the crossfader's centre. The windows in the order of
  // defaultTitles.
  std::vector<ShownWindow> playTwoDecks(ZelProcess& zel);

  // Polls the capture until `check` has nothing to say against its newest stretch; what it said
  // last otherwise.
  template <typename Check>
  ::testing::AssertionResult listenUntil(Check check) const {
    const CapturedAudio audio = capture();
    std::string complaint;
    const bool heard = eventually(
        [&] {
          complaint = check(audio);
          return complaint.empty();
        },
        soundLimit, pollInterval);
    if (heard) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << complaint;
  }

  // Each tone at its amplitude (within 10 %) in the newest quarter second, and no more sound than
  // those tones.
  ::testing::AssertionResult hears(const std::vector<std::pair<double, double>>& tones) const {
    return listenUntil([&](const CapturedAudio& audio) -> std::string {
      const auto analysis = audio.analyseNewest(0.25);
      if (!analysis) return "too little captured";
      std::string heard = "the newest quarter second: ";
      double power = 0;
      bool all = true;
      for (const auto& [hertz, amplitude] : tones) {
        const double got = audio.amplitudeAt(hertz, 0.25);
        heard += std::to_string(hertz) + " Hz at " + std::to_string(got) + "; ";
        all = all && std::abs(got - amplitude) <= 0.1 * amplitude;
        power += amplitude * amplitude / 2;
      }
      const bool nothingElse = std::abs(analysis->rms - std::sqrt(power)) <= 0.1 * std::sqrt(power);
      return all && nothingElse ? "" : heard + "rms " + std::to_string(analysis->rms);
    });
  }

  ::testing::AssertionResult hearsSilence() const {
    return listenUntil([](const CapturedAudio& audio) -> std::string {
      const auto analysis = audio.analyseNewest(0.25);
      if (!analysis) return "too little captured";
      if (analysis->peak < 1e-4) return "";
      return "the newest quarter second peaks at " + std::to_string(analysis->peak);
    });
  }

  // A single tone at this frequency, within 0.2 Hz.
  ::testing::AssertionResult hearsFrequency(double hertz) const {
    return listenUntil([hertz](const CapturedAudio& audio) -> std::string {
      const auto analysis = audio.analyseNewest(1.0);
      if (!analysis) return "too little captured";
      if (std::abs(analysis->frequencyHz - hertz) < 0.2) return "";
      return "the newest second is at " + std::to_string(analysis->frequencyHz) + " Hz";
    });
  }

  TempDir dir;
  std::unique_ptr<ManagedDisplay> display_;
};

TEST_F(ProgramTest, TheCommandLinesAnswersAndExitCodes) {
  const std::filesystem::path missing = dir.file("missing.wav");
  struct Case {
    Texts arguments;
    int code;
    std::string out;
    std::string err;  // a line of the error stream when `errIsLine`
    bool errIsLine = false;
  };
  const std::vector<Case> cases = {
      {{"--version"}, 0, "zel 1.0.0-dev.175\n", ""},
      {{"--bogus"}, 2, "", std::string("zel: unknown option --bogus\n") + usage},
      {{"--version", "--add-folder"}, 2, "", std::string("zel: --add-folder needs a folder\n") + usage},
      {{"one.wav", "two.wav"}, 2, "", std::string("zel: more than one audio file: two.wav\n") + usage},
      {{"--"}, 2, "", std::string("zel: unknown option --\n") + usage},
      // SDL's disk driver announces itself on the error stream first.
      {{missing.string()}, 1, "", "zel: cannot decode " + missing.string() + ": no such file\n", true},
  };
  WindowCreationWatch watch;
  ASSERT_TRUE(watch.watching());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    auto zel = start(c.arguments);
    EXPECT_EQ(zel->waitForExit(startLimit), c.code);
    // Neither the version nor a refused command line makes the data folder; the missing file is
    // found missing only after the settings were looked for.
    EXPECT_EQ(std::filesystem::exists(data()), c.code == 1);
    EXPECT_EQ(zel->standardOutput(), c.out);
    if (c.errIsLine)
      EXPECT_NE(("\n" + zel->errorOutput()).find("\n" + c.err), std::string::npos) << zel->errorOutput();
    else
      EXPECT_EQ(zel->errorOutput(), c.err);
  }
  EXPECT_FALSE(watch.anyCreated()) << "a window opened";
}


// Waits until the deck's window shows it playing (or stopped): what the user sees is what the
// program believes, and a key pressed before it would be taken for the state before.
::testing::AssertionResult showsPlaying(const ShownWindow& deck, bool playing,
                                        std::pair<int, int> button = playButtonMiddle) {
  std::optional<std::array<int, 3>> pixel;
  const auto green = [](const std::array<int, 3>& c) { return c[1] > 120 && c[1] > 2 * c[0]; };
  const bool shown = eventually(
      [&] {
        pixel = pixelAt(deck, button.first, button.second);
        return pixel && green(*pixel) == playing;
      },
      startLimit, pollInterval);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << deck.title << (playing ? " shows no pause" : " shows no play")
                                       << " button";
}

// Left Alt+P on the deck (after `keys`), and the wait until its play button shows it `playing`.
::testing::AssertionResult playPause(const ShownWindow& deck, bool playing, Texts keys = {},
                                     std::pair<int, int> button = playButtonMiddle) {
  keys.push_back("alt+p");
  if (!pressKeys(deck, keys)) return ::testing::AssertionFailure() << "no keys for " << deck.title;
  return showsPlaying(deck, playing, button);
}

// Waits until the window stands where the placement says, at its size: a window manager may
// show a window before it has taken its place.
::testing::AssertionResult placedAt(const std::string& title, const Placement& placement) {
  std::optional<ShownWindow> window;
  const bool placed = eventually(
      [&] {
        window = findWindow(shownWindows(), title);
        return window && window->x == placement.x && window->y == placement.y &&
               window->width == placement.w && window->height == placement.h;
      },
      startLimit, pollInterval);
  if (placed) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << title << " is not at " << placement.x << ","
                                               << placement.y << " " << placement.w << "x"
                                               << placement.h;
  if (window)
    failure << " but at " << window->x << "," << window->y << " " << window->width << "x"
            << window->height;
  return failure;
}

TEST_F(ProgramTest, PlaysTheTrackAndPausesSeeksAndPitchesItAsTheEngineSays) {
  const std::filesystem::path track = dir.file("track.wav");
  writeTones(track, {{8, 440}, {22, 660}});
  // Four channels asked of the disk driver, which gives two: the warning, and the master plays.
  auto zel = start({"--headphones", track.string()});
  const std::vector<ShownWindow> windows = windowsOf(*zel, defaultTitles);
  ASSERT_EQ(windows.size(), defaultTitles.size());
  const ShownWindow& player = windows[0];
  const ShownWindow& library = windows[2];
  EXPECT_NE(zel->errorOutput().find(
                "zel: the audio device has fewer than 4 channels, playing the master only\n"),
            std::string::npos)
      << zel->errorOutput();
  cancelFolderQuestion();

  // The default layout on this 1920 x 1080 screen: the decks left and right, the beat view over
  // the crossfader between them, the library below.
  const LayoutState layout = player_ui::sdl::defaultWindowArrangement({0, 0, 1920, 1080}, {});
  EXPECT_TRUE(placedAt("zel - Player 01", layout.players[0].rect));
  EXPECT_TRUE(placedAt("zel - Player 02", layout.players[1].rect));
  EXPECT_TRUE(placedAt("zel - Library", layout.library));
  EXPECT_TRUE(placedAt("zel - Crossfader", layout.mixer.rect));
  EXPECT_TRUE(placedAt("zel - Beat waveforms", layout.beats.rect));
  EXPECT_TRUE(saveScreen(screenshotFolder() / "program_separate_windows.png"));

  // Deck 1 is on side A of the crossfader, which stands in the middle.
  ASSERT_TRUE(playPause(player, true));
  EXPECT_TRUE(hears({{440, toneAmplitude * centreGain}}));
  ASSERT_TRUE(playPause(player, false));
  EXPECT_TRUE(hearsSilence());
  // Ten seconds on, paused, into the second tone; played from there.
  ASSERT_TRUE(playPause(player, true, {"alt+shift+Right"}));
  EXPECT_TRUE(hears({{660, toneAmplitude * centreGain}}));
  // Ten large pitch steps of 0.1 % play the track 1 % faster, and so 1 % higher: keylock is off.
  ASSERT_TRUE(pressKeys(player, Texts(10, "alt+shift+Up")));
  EXPECT_TRUE(hearsFrequency(660 * 1.01));
  ASSERT_TRUE(playPause(player, false));
  EXPECT_TRUE(hearsSilence());
  quit(*zel, library);
}

TEST_F(ProgramTest, ASecondDeckFromTheScannedLibraryPlaysThroughTheCrossfader) {
  auto zel = startTwoDecks();
  const std::vector<ShownWindow> windows = playTwoDecks(*zel);
  ASSERT_EQ(windows.size(), defaultTitles.size());
  const ShownWindow& first = windows[0];
  const ShownWindow& second = windows[1];
  const ShownWindow& library = windows[2];
  const ShownWindow& mixer = windows[3];
  EXPECT_TRUE(saveScreen(screenshotFolder() / "program_two_decks.png"));

  // Holding the crossfader on B silences deck 1 and gives deck 2 the whole level. SDL drops a
  // click that comes with the window's focus, as a user's first click into another window often
  // is: a first click, harmless on the hold button, takes the focus.
  ASSERT_TRUE(click(mixer, holdBButton.first, holdBButton.second));
  ASSERT_TRUE(pressButton(mixer, holdBButton.first, holdBButton.second));
  EXPECT_TRUE(hears({{330, toneAmplitude}}));
  ASSERT_TRUE(releaseButton());
  EXPECT_TRUE(hears({{440, toneAmplitude * centreGain}, {330, toneAmplitude * centreGain}}));

  ASSERT_TRUE(playPause(first, false));
  ASSERT_TRUE(playPause(second, false));
  EXPECT_TRUE(hearsSilence());
  quit(*zel, library);
}

TEST_F(ProgramTest, AHeldCrossfaderLetsGoWhereverTheButtonIsReleased) {
  // Without a window manager, X hands a held button's moves and its release to whichever of the
  // program's windows it likes, in that window's coordinates.
  for (const bool windowManager : {true, false}) {
    SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
    if (!windowManager) {
      display_.reset();
      auto bare = ManagedDisplay::start(1920, 1080, false);
      ASSERT_TRUE(bare.has_value()) << bare.error();
      display_ = std::move(*bare);
    }
    auto zel = startTwoDecks();
    const std::vector<ShownWindow> windows = playTwoDecks(*zel);
    ASSERT_EQ(windows.size(), defaultTitles.size());
    const ShownWindow& mixer = windows[3];
    ASSERT_TRUE(click(mixer, holdAButton.first, holdAButton.second));
    struct Case {
      const char* where;
      std::pair<int, int> to;  // in the mixer window's content
    };
    // Off the button onto the crossfader's empty middle, then over the library's window.
    const std::vector<Case> cases = {
        {"off the button", {220, 250}},
        {"out of the window", {mixer.width / 2, mixer.height + 200}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.where);
      ASSERT_TRUE(pressButton(mixer, holdAButton.first, holdAButton.second));
      EXPECT_TRUE(hears({{440, toneAmplitude}}));
      ASSERT_TRUE(movePointer(mixer, c.to.first, c.to.second));
      ASSERT_TRUE(releaseButton());
      EXPECT_TRUE(hears({{440, toneAmplitude * centreGain}, {330, toneAmplitude * centreGain}}));
    }
    ASSERT_TRUE(playPause(windows[0], false));
    ASSERT_TRUE(playPause(windows[1], false));
    quit(*zel, windows[2]);
  }
}

std::vector<ShownWindow> ProgramTest::playTwoDecks(ZelProcess& zel) {
  const std::vector<ShownWindow> windows = windowsOf(zel, defaultTitles);
  if (windows.size() != defaultTitles.size()) return windows;
  // The scan has stored the folder's track.
  EXPECT_TRUE(eventually(
      [&] {
        auto db = core::library::Database::open(data() / "library.db");
        if (!db) return false;
        const auto count = db->trackCount();
        return count && *count == 1;
      },
      startLimit, pollInterval));
  EXPECT_TRUE(playPause(windows[0], true));
  EXPECT_TRUE(hears({{440, toneAmplitude * centreGain}}));
  // The library's first row, chosen with the keys, goes into the first deck that is not playing.
  // (Keys, not a double click: on a loaded machine two clicks can fall into frames further apart
  // than a double click may be.)
  EXPECT_TRUE(pressKeys(windows[2], {"Down", "Return"}));
  EXPECT_TRUE(playPause(windows[1], true));
  EXPECT_TRUE(
      hears({{440, toneAmplitude * centreGain}, {330, toneAmplitude * centreGain}}));
  return windows;
}

TEST_F(ProgramTest, PlayFromACuePointInTheMiddleOfAToneStartsWithoutAStep) {
  // Ten seconds in, the tone stands at its peak: 4400.25 cycles.
  constexpr double hertz = 440.025;
  const std::filesystem::path track = dir.file("track.wav");
  writeTones(track, {{30, hertz}});
  auto zel = start({track.string()});
  const std::vector<ShownWindow> windows = windowsOf(*zel, defaultTitles);
  ASSERT_EQ(windows.size(), defaultTitles.size());
  const ShownWindow& player = windows[0];
  cancelFolderQuestion();
  // Ten seconds on while stopped (the preview loop is heard there), and CUE sets the cue point.
  ASSERT_TRUE(pressKeys(player, {"alt+shift+Right", "alt+c"}));
  EXPECT_TRUE(hearsSilence());
  const CapturedAudio audio = capture();
  const std::uint64_t before = audio.frames();
  ASSERT_TRUE(playPause(player, true));
  const double level = toneAmplitude * centreGain;
  EXPECT_TRUE(hears({{hertz, level}}));

  const std::vector<float> since = audio.newest(audio.frames() - before);
  std::size_t onset = 0;
  while (2 * onset < since.size() && std::abs(since[2 * onset]) < 1e-6f) ++onset;
  ASSERT_LT(2 * (onset + 2400), since.size()) << "no start in the capture";
  // The largest step the tone has between two frames, and the ramp's share on top.
  const double allowed = level * (2 * std::numbers::pi * hertz / rate) + level / 240;
  double largest = 0;
  for (std::size_t i = onset == 0 ? 0 : onset - 1; i < onset + 2400; ++i)
    largest = std::max(largest, static_cast<double>(std::abs(since[2 * i + 2] - since[2 * i])));
  EXPECT_LE(largest, allowed * 1.05) << "the first frames jump from silence to the signal";
  ASSERT_TRUE(playPause(player, false));
  quit(*zel, windows[2]);
}

// A menu entry chosen with two clicks, as a user does: the menu's title, then, once the menu is
// shown over the entry's place, the entry. A first click at an empty place of the menu bar takes
// the window's focus, since SDL drops the click that comes with it.
bool choose(const ShownWindow& library, std::pair<int, int> menu, std::pair<int, int> entry) {
  if (!click(library, emptyMenuBar.first, emptyMenuBar.second)) return false;
  const auto before = pixelAt(library, entry.first, entry.second);
  if (!before || !click(library, menu.first, menu.second)) return false;
  const bool shown = eventually(
      [&] {
        const auto now = pixelAt(library, entry.first, entry.second);
        return now && *now != *before;
      },
      startLimit, pollInterval);
  return shown && click(library, entry.first, entry.second);
}

TEST_F(ProgramTest, WhatTheUserSavedOpensAsLeftAtTheNextStartInEitherWindowMode) {
  const Placement movedMixer{1460, 620, 440, 280};
  {
    auto zel = start({});
    const std::vector<ShownWindow> windows = windowsOf(*zel, defaultTitles);
    ASSERT_EQ(windows.size(), defaultTitles.size());
    const ShownWindow& library = windows[2];
    cancelFolderQuestion();
    ASSERT_TRUE(moveWindow(windows[3], movedMixer.x, movedMixer.y));
    ASSERT_TRUE(placedAt("zel - Crossfader", movedMixer));
    ASSERT_TRUE(requestClose(windows[4]));
    ASSERT_TRUE(eventually([] { return !findWindow(shownWindows(), "zel - Beat waveforms"); },
                           startLimit, pollInterval));
    ASSERT_TRUE(choose(library, viewMenu, daylightEntry));
    ASSERT_TRUE(eventually(
        [&] { return player_ui::sdl::readSettingsFile(data() / "settings").daylight; },
        startLimit, pollInterval));
    ASSERT_TRUE(choose(library, layoutMenu, saveLayoutEntry));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(data() / "layout"); }, startLimit,
                           pollInterval));
    quit(*zel, library);
  }
  const auto saved = player_ui::sdl::readLayoutFile(data() / "layout");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(saved->mode, player_ui::sdl::WindowMode::separate);
  EXPECT_EQ(saved->mixer.rect, movedMixer);
  EXPECT_FALSE(saved->beats.open);
  EXPECT_EQ(saved->players.size(), 2u);

  {
    auto zel = start({});
    const std::vector<ShownWindow> windows = windowsOf(
        *zel, {"zel - Player 01", "zel - Player 02", "zel - Library", "zel - Crossfader"});
    ASSERT_EQ(windows.size(), 4u);
    cancelFolderQuestion();
    EXPECT_TRUE(placedAt("zel - Crossfader", movedMixer));
    EXPECT_FALSE(findWindow(shownWindows(), "zel - Beat waveforms")) << "it was closed";
    EXPECT_TRUE(saveScreen(screenshotFolder() / "program_separate_windows_daylight.png"));
    // The one window, from the next start on.
    ASSERT_TRUE(choose(windows[2], viewMenu, oneWindowEntry));
    ASSERT_TRUE(eventually(
        [&] {
          const auto layout = player_ui::sdl::readLayoutFile(data() / "layout");
          return layout && layout->mode == player_ui::sdl::WindowMode::oneWindow;
        },
        startLimit, pollInterval));
    EXPECT_TRUE(findWindow(shownWindows(), "zel - Crossfader")) << "this run keeps its windows";
    quit(*zel, windows[2]);
  }

  const std::filesystem::path track = dir.file("track.wav");
  writeTones(track, {{10, 440}});
  auto zel = start({track.string()});
  const std::vector<ShownWindow> windows = windowsOf(*zel, {"Zelmora"});
  ASSERT_EQ(windows.size(), 1u);
  cancelFolderQuestion();
  EXPECT_TRUE(eventually([] { return titlesOf(shownWindows()) == Texts{"Zelmora"}; }, startLimit,
                         pollInterval))
      << "decks, library and tools in panes: " << ::testing::PrintToString(titlesOf(shownWindows()));
  // The first deck's pane has the focus and the keys.
  ASSERT_TRUE(playPause(windows[0], true, {}, oneWindowPlayButtonMiddle));
  EXPECT_TRUE(hears({{440, toneAmplitude * centreGain}}));
  EXPECT_TRUE(saveScreen(screenshotFolder() / "program_one_window_daylight.png"));
  ASSERT_TRUE(playPause(windows[0], false, {}, oneWindowPlayButtonMiddle));
  EXPECT_TRUE(hearsSilence());
  quit(*zel, windows[0]);
}

TEST_F(ProgramTest, TheLanguageFollowsThePreferredLocalesWithoutBeingStored) {
  auto zel = start({}, {{"LANGUAGE", "pt_BR:de_DE"}});
  const std::vector<ShownWindow> windows =
      windowsOf(*zel, {"zel - Deck 01", "zel - Deck 02", "zel - Bibliothek", "zel - Crossfader",
                       "zel - Beat-Wellenformen"});
  ASSERT_EQ(windows.size(), 5u);
  cancelFolderQuestion();
  quit(*zel, windows[2]);
  EXPECT_EQ(player_ui::sdl::readSettingsFile(data() / "settings").language, std::nullopt);
}

TEST_F(ProgramTest, WithoutADataFolderPlaysWithoutLibrarySettingsAndLayout) {
  // Files where the folders would be made: not even root can make a folder under them.
  const std::filesystem::path blocked = dir.file("blocked");
  writeFileText(blocked, "");
  const std::filesystem::path track = dir.file("track.wav");
  writeTones(track, {{10, 440}});
  auto zel = start({track.string()}, {{"XDG_DATA_HOME", blocked.string()}, {"HOME", blocked.string()}});
  const std::vector<ShownWindow> windows = windowsOf(*zel, {"zel - Player 01"});
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(zel->errorOutput().find("zel: no data folder for the library: Couldn't create directory"),
            std::string::npos)
      << zel->errorOutput();
  // (SDL may show a window twice while it starts, the second replacing the first.)
  EXPECT_TRUE(eventually([] { return titlesOf(shownWindows()) == Texts{"zel - Player 01"}; },
                         startLimit, pollInterval))
      << "no library, no tools: " << ::testing::PrintToString(titlesOf(shownWindows()));
  ASSERT_TRUE(playPause(windows[0], true));
  EXPECT_TRUE(hears({{440, toneAmplitude}})) << "a deck on no side of the crossfader";
  ASSERT_TRUE(playPause(windows[0], false));
  EXPECT_TRUE(hearsSilence());
  // Closing the only deck ends a program that has no library window to keep it open.
  ASSERT_TRUE(requestClose(windows[0]));
  EXPECT_EQ(zel->waitForExit(startLimit), 0);
  EXPECT_EQ(folderEntries(dir.path()),
            (Texts{"blocked", "data-home", "master.raw", "track.wav", "zel.err", "zel.out"}));
}

// Amber where the first deck's message has its title: over the place of the "Time" button,
// which has none of that colour.
std::size_t messageTitlePixels(const ShownWindow& deck) {
  const double sx = deck.width / 380.0;
  const double sy = deck.height / 514.0;
  const auto pixels = pixelsIn(deck, static_cast<int>(16 * sx), static_cast<int>(64 * sy),
                               static_cast<int>(84 * sx), static_cast<int>(26 * sy));
  if (!pixels) return 0;
  return static_cast<std::size_t>(std::count_if(pixels->begin(), pixels->end(), [](const std::array<int, 3>& c) {
    return c[0] > 180 && c[1] > 150 && c[2] < 90;
  }));
}

TEST_F(ProgramTest, ALibraryThatCannotOpenSaysWhyOnTheFirstDeckUntilTappedAway) {
  const struct {
    const char* what;
    const char* sql;  // what stands in library.db; none for a folder that may not be written
    std::string reason;
    const char* screenshot = nullptr;
  } cases[] = {
      {"a library of a later version", "CREATE TABLE tracks (id INTEGER PRIMARY KEY); PRAGMA user_version = 9;",
       "the library database was made by another version of zel (schema 9, this one reads 2); delete it and add "
       "the music folders again",
       "program_library_failure"},
      {"another program's database", "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('kept');",
       "the library database holds the tables of another program, not a zel library; move it elsewhere and zel "
       "starts a new library"},
      {"a data folder that may not be written", nullptr,
       "cannot open library database " + (data() / "library.db").string() + ": unable to open database file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data());
    std::filesystem::create_directories(data());
    if (c.sql == nullptr && geteuid() == 0) {
      std::cout << "skipped as root, who may write any folder: " << c.what << "\n";
      continue;
    }
    if (c.sql != nullptr) {
      auto other = core::library::DatabaseConnection::open(data() / "library.db").value();
      ASSERT_TRUE(other.exec(c.sql));
    } else {
      std::filesystem::permissions(data(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const std::string before = c.sql != nullptr ? readFileText(data() / "library.db") : "";

    auto zel = start({});
    const std::vector<ShownWindow> windows = windowsOf(*zel, {"zel - Player 01"});
    ASSERT_EQ(windows.size(), 1u);
    const ShownWindow& deck = windows[0];
    EXPECT_NE(zel->errorOutput().find("zel: " + c.reason + "\n"), std::string::npos) << zel->errorOutput();
    EXPECT_TRUE(eventually([&] { return messageTitlePixels(deck) > 20; }, startLimit, pollInterval))
        << "no message on the deck";
    if (c.screenshot != nullptr) {
      // The other windows of the layout may still be opening: their first frames reach the screen
      // once the X server has shown them.
      std::this_thread::sleep_for(uncoveredRedrawn);
      EXPECT_TRUE(saveScreen(screenshotFolder() / (std::string(c.screenshot) + ".png")));
    }
    // A tap on the message closes it (a first click may only take the focus).
    EXPECT_TRUE(eventually(
        [&] {
          click(deck, static_cast<int>(158 * deck.width / 380.0), static_cast<int>(153 * deck.height / 514.0));
          return messageTitlePixels(deck) == 0;
        },
        startLimit, std::chrono::milliseconds(300)))
        << "the message stays";
    // The decks and tools of the default layout are open: ended as at a log-out.
    zel->terminate();
    EXPECT_EQ(zel->waitForExit(startLimit), 0);
    std::filesystem::permissions(data(), std::filesystem::perms::owner_all);
    if (c.sql != nullptr) {
      EXPECT_EQ(readFileText(data() / "library.db"), before) << "the file is left as it was";
    }
  }
}

// The device gone or busy: SDL's disk driver with its file in a folder that is not there. With
// no window to say it in, a message box says it, and the program ends when it is closed.
TEST_F(ProgramTest, AnAudioOutputThatCannotOpenSaysSoInABoxBeforeTheEnd) {
  const std::filesystem::path gone = dir.file("gone") / "master.raw";
  auto zel = start({}, {{"SDL_DISKAUDIOFILE", gone.string()}});
  const auto box = waitForWindows({"zel"}, startLimit);
  ASSERT_TRUE(box.has_value()) << "no message box; shown: " << ::testing::PrintToString(titlesOf(shownWindows()))
                               << "\nerror stream: " << zel->errorOutput();
  EXPECT_TRUE(zel->running()) << "the program waits for the box";
  const std::string error = "zel: cannot open audio output: Couldn't open " + gone.string() + "\n";
  EXPECT_NE(zel->errorOutput().find(error), std::string::npos) << zel->errorOutput();
  EXPECT_TRUE(saveScreen(screenshotFolder() / "program_no_audio_output.png"));
  ASSERT_TRUE(requestClose(box->front()));
  EXPECT_EQ(zel->waitForExit(startLimit), 1);
  EXPECT_EQ(titlesOf(shownWindows()), Texts{}) << "no window of the program opened";
}

}  // namespace
}  // namespace zel::test
