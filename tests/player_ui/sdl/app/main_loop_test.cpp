// The main loop of the running application: keys the loop takes itself, close and quit
// requests, typing sent to the library's search field, and controller events.

#include <gtest/gtest.h>

#include <fstream>

#include "core/api/controllers.h"
#include "core/control/controller_hub.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/face_cache.h"
#include "tests/player_ui/sdl/app/app_fixture.h"
#include "tests/player_ui/sdl/app/scripted_controllers.h"
#include "tests/support/fake_midi_system.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::ControllerAction;
using core::api::ControllerEvent;

std::string windowTitle(const AppWindow* window) {
  return SDL_GetWindowTitle(window->window.get());
}

TEST_F(AppTest, CtrlNThreeTimesInOneFrameAddsThreeDecksAndHeldKeysAddNone) {
  if (!start()) return;
  const Uint32 first = idOf(deck(0).window);
  pushKey(first, SDLK_n, KMOD_LCTRL);
  pushKey(first, SDLK_n, KMOD_RCTRL);
  pushKey(first, SDLK_n, KMOD_LCTRL | KMOD_LSHIFT);
  // The key held down: its repeats are no new presses.
  pushKey(first, SDLK_n, KMOD_LCTRL, true);
  pushKey(first, SDLK_n, KMOD_LCTRL, true);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(deck(i).number, static_cast<int>(i + 1));
  EXPECT_EQ(windowTitle(deck(3).window), "zel - Player 04");
  // Each deck has a window of its own, and only the first renders with vsync.
  EXPECT_EQ(app->windows.size(), 5u);  // four decks and the library

  pushKey(first, SDLK_n, KMOD_LCTRL, true);
  pushKey(first, SDLK_n);  // no Ctrl: typing, not a deck
  frames(2);
  EXPECT_EQ(app->deckWindows.size(), 4u);
}

TEST_F(AppTest, LostRenderTargetsMakeEveryWindowDrawItsFaceAgain) {
  if (!start()) return;
  const auto faceRenders = [&] {
    std::vector<std::size_t> renders;
    for (const auto& window : app->windows) renders.push_back(window->face->faceRenders());
    return renders;
  };
  // Settled: the faces are drawn once and then kept.
  frames(3 * FaceCache::kSettleFrames);
  const std::vector<std::size_t> settled = faceRenders();
  frames(2 * FaceCache::kSettleFrames);
  ASSERT_EQ(faceRenders(), settled);

  for (const Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SCOPED_TRACE(type);
    const std::vector<std::size_t> before = faceRenders();
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
    frames(2 * FaceCache::kSettleFrames);
    const std::vector<std::size_t> after = faceRenders();
    for (std::size_t i = 0; i < app->windows.size(); ++i) {
      EXPECT_EQ(after[i], before[i] + 1) << "window " << i;
      EXPECT_TRUE(app->windows[i]->face->lastFrameUsedFace()) << "window " << i;
    }
  }
}

TEST_F(AppTest, CtrlFInSeparateWindowsDoesNothing) {
  if (!start()) return;
  pushKey(idOf(deck(0).window), SDLK_f, KMOD_LCTRL);
  pushKey(idOf(app->libraryWindow), SDLK_f, KMOD_RCTRL);
  frames(3);
  EXPECT_FALSE(app->fullscreen);
  for (const auto& window : app->windows)
    EXPECT_EQ(SDL_GetWindowFlags(window->window.get()) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(app->deckWindows.size(), 1u);
}

TEST_F(AppTest, ClosingTheLibraryWindowWhileADeckPlaysDoesNothing) {
  if (!start()) return;
  ASSERT_TRUE(startPlaying(deck(0)));
  pushClose(idOf(app->libraryWindow));
  pushQuit();
  EXPECT_TRUE(frame());
  EXPECT_TRUE(frame());
  EXPECT_FALSE(app->dialogOpen()) << "a close asks nothing";
  EXPECT_EQ(app->windows.size(), 2u);

  ASSERT_TRUE(stopPlaying(deck(0)));
  pushClose(idOf(app->libraryWindow));
  EXPECT_FALSE(frame()) << "the loop ends once nothing plays";
}

TEST_F(AppTest, QuitFromTheMenuAsksWhileADeckPlaysAndCancelKeepsTheProgram) {
  if (!start()) return;
  ASSERT_TRUE(startPlaying(deck(0)));
  app->libraryView->quit();
  ASSERT_NE(app->confirmDialog, nullptr);
  EXPECT_EQ(app->dialogWindow, app->libraryWindow);
  EXPECT_EQ(app->libraryWindow->host.focused, app->confirmDialog.get());
  ASSERT_TRUE(frame());

  // Enter and Escape both cancel: a key never quits while music plays.
  pushKey(idOf(app->libraryWindow), SDLK_RETURN);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->confirmDialog, nullptr);
  EXPECT_FALSE(app->quitRequested);
  ASSERT_TRUE(frame());

  // Asked again and confirmed with the quit button.
  app->libraryView->quit();
  ASSERT_NE(app->confirmDialog, nullptr);
  ASSERT_TRUE(frame());  // laid out: the button has its place
  pushClick(idOf(app->libraryWindow), app->confirmDialog->okButton);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(app->quitRequested);
  EXPECT_FALSE(frame());
}

TEST_F(AppTest, QuitWithNothingPlayingEndsAtTheNextFrame) {
  if (!start()) return;
  app->libraryView->quit();
  EXPECT_EQ(app->confirmDialog, nullptr);
  EXPECT_FALSE(frame());
}

// A close request for a window that is no longer listed must not end the program: only the
// library window's close (or the one window's) asks to quit.
TEST_F(AppTest, ACloseForAWindowThatIsGoneIsIgnored) {
  if (!start()) return;
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  const Uint32 second = idOf(deck(1).window);
  // Twice in one frame, as a window manager may send it: the second names a window just closed.
  pushClose(second);
  pushClose(second);
  EXPECT_TRUE(frame());
  EXPECT_EQ(app->deckWindows.size(), 1u);
  pushClose(second);         // stale
  pushClose(second + 1000);  // never ours
  EXPECT_TRUE(frame());
  EXPECT_TRUE(frame());
  EXPECT_EQ(app->deckWindows.size(), 1u);

  app->libraryView->toggleMixer();
  ASSERT_TRUE(frame());
  AppWindow* mixer = app->slot(SdlApp::Tool::mixer).window;
  ASSERT_NE(mixer, nullptr);
  const Uint32 mixerId = idOf(mixer);
  pushClose(mixerId);
  pushClose(mixerId);
  EXPECT_TRUE(frame());
  EXPECT_EQ(app->slot(SdlApp::Tool::mixer).window, nullptr);
  EXPECT_TRUE(frame());
}

TEST_F(AppTest, WithoutALibraryTheLastDeckWindowClosingEndsTheLoop) {
  if (!start(withoutLibrary())) return;
  ASSERT_EQ(app->libraryView, nullptr);
  ASSERT_EQ(app->windows.size(), 1u);
  pushClose(idOf(deck(0).window));
  EXPECT_FALSE(frame());
}

TEST_F(AppTest, TypingInADeckWindowGoesToTheLibrarySearch) {
  if (!start()) return;
  // SDL2 starts with text input on; until a text field has the focus, keys are keys.
  EXPECT_FALSE(SDL_IsTextInputActive());
  pushKey(idOf(deck(0).window), SDLK_d);
  pushKey(idOf(deck(0).window), SDLK_j);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->libraryView->searchField.text, "dj");
  EXPECT_TRUE(app->libraryView->searchField.focused);
  EXPECT_EQ(app->libraryWindow->host.focused, app->libraryView.get());
  EXPECT_TRUE(app->libraryView->wantsTextInput());

  // With a dialog open the keys belong to it.
  app->openLanguageDialog();
  ASSERT_NE(app->languageDialog, nullptr);
  pushKey(idOf(deck(0).window), SDLK_x);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->libraryView->searchField.text, "dj");
}

// A controller with a mapping for a deck that is not there, played through the real hub.
class AppControllerTest : public AppTest {
 protected:
  static constexpr const char* kPort = "Two Deck Pad MIDI 1 20:0";

  void connect() {
    std::ofstream(dir.file("pad.toml"))
        << "[device]\nname = \"Two Deck Pad\"\nmatch = [\"two deck pad\"]\n\n"
           "[[control]]\nmidi = { type = \"note\", channel = 1, number = 1 }\n"
           "action = \"deck.play\"\ndeck = 1\n\n"
           "[[control]]\nmidi = { type = \"note\", channel = 1, number = 3 }\n"
           "action = \"deck.play\"\ndeck = 3\n\n"
           "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 7 }\n"
           "action = \"mixer.crossfader\"\nmode = \"absolute\"\n\n"
           "[[control]]\nmidi = { type = \"cc\", channel = 1, number = 8 }\n"
           "action = \"library.move\"\nmode = \"relative\"\n\n"
           "[[light]]\nmidi = { type = \"note\", channel = 1, number = 1 }\n"
           "what = \"deck.playing\"\ndeck = 1\n";
    std::vector<std::string> problems;
    auto hub = core::control::makeControllers({dir.path()}, problems, midi->makeSystem());
    ASSERT_TRUE(problems.empty()) << problems.front();
    {
      auto lock = midi->lock();
      midi->inputs = {kPort};
      midi->outputs = {kPort};
    }
    ASSERT_TRUE(hub->reconnect({}).empty());
    app->setControllers(std::move(hub));
  }

  void send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    midi->deliver(kPort, core::control::MidiMessage{status, data1, data2});
  }

  std::shared_ptr<zel::test::FakeMidi> midi = std::make_shared<zel::test::FakeMidi>();
};

TEST_F(AppControllerTest, EventsForADeckThatIsNotThereAreDropped) {
  if (!start()) return;
  connect();
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(app->loadTrack(deck(i), fileTrack(writeTrack("t" + std::to_string(i) + ".wav"))));
  }
  ASSERT_TRUE(
      frameUntil([&] { return deck(0).view->status.loaded && deck(1).view->status.loaded; }));

  send(0x90, 3, 127);  // deck 3, index 2, with two decks
  send(0x80, 3, 0);
  frames(20);
  EXPECT_FALSE(deck(0).view->status.playing);
  EXPECT_FALSE(deck(1).view->status.playing);

  send(0x90, 1, 127);
  send(0x80, 1, 0);
  EXPECT_TRUE(frameUntil([&] { return deck(0).view->status.playing; }));
  EXPECT_FALSE(deck(1).view->status.playing);
  // Its playing light went out to the controller.
  EXPECT_TRUE(frameUntil([&] {
    for (const auto& [port, message] : midi->sent())
      if (message.data1 == 1 && message.data2 != 0) return true;
    return false;
  }));

  send(0xB0, 7, 127);
  EXPECT_TRUE(frameUntil([&] { return app->mixerView->crossfaderSlider.value > 0.99f; }));
  ASSERT_TRUE(stopPlaying(deck(0)));
}

TEST_F(AppControllerTest, LibraryMovesWithoutALibraryAreDropped) {
  if (!start(withoutLibrary())) return;
  connect();
  send(0xB0, 8, 1);
  send(0xB0, 8, 127);
  EXPECT_TRUE(frame());
  EXPECT_TRUE(frame());
}

TEST_F(AppControllerTest, LibraryMovesStepTheTrackListSelection) {
  if (!start()) return;
  writeTrack("a.wav", 2);
  writeTrack("b.wav", 2);
  writeTrack("c.wav", 2);
  scanMusic(3);
  ASSERT_TRUE(frameUntil([&] { return app->libraryView->list.rows.size() == 3; }));
  connect();
  send(0xB0, 8, 2);  // two steps down from none: the first, then the second
  ASSERT_TRUE(frameUntil([&] { return app->libraryView->list.selection.has_value(); }));
  EXPECT_EQ(app->libraryView->list.selection, 1u);
}

TEST_F(AppTest, AControllerEventWithAStrayDeckIndexIsDropped) {
  if (!start()) return;
  auto owned = std::make_unique<test::ScriptedControllers>();
  test::ScriptedControllers& hub = *owned;
  app->setControllers(std::move(owned));
  const float before = app->mixerView->crossfaderSlider.value;
  hub.events = {
      ControllerEvent{.action = ControllerAction::mixerCrossfader, .deck = 0, .value = 1.0f},
      ControllerEvent{.action = ControllerAction::deckPlay, .deck = 1, .pressed = true},
      ControllerEvent{.action = ControllerAction::deckPlay, .deck = std::nullopt},
  };
  ASSERT_TRUE(frame());
  ASSERT_TRUE(frame());
  EXPECT_EQ(app->mixerView->crossfaderSlider.value, before);
  EXPECT_FALSE(deck(0).view->status.playing);
  ASSERT_FALSE(hub.lightCounts.empty());
  EXPECT_EQ(hub.lightCounts.back(), 1u) << "one light set per deck";
}

TEST_F(AppTest, AThemeSwitchKeepsAnUnreadableSettingsFile) {
  if (!start()) return;
  std::ofstream(settingsFile()) << "zel-settings 1\noutput-device Studio Card\nlanguage de\n";
  app->libraryView->toggleDaylight();
  EXPECT_TRUE(isDaylight());
  std::ifstream kept(settingsFile());
  const std::string text{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("Studio Card"), std::string::npos) << text;
  EXPECT_NE(text.find("daylight"), std::string::npos) << text;

  // A file that is not a settings file is never replaced by the defaults.
  const std::string foreign = "something else entirely\noutput-device Studio Card\n";
  std::ofstream(settingsFile()) << foreign;
  app->libraryView->toggleDaylight();
  EXPECT_FALSE(isDaylight()) << "the theme switches all the same";
  std::ifstream again(settingsFile());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
            foreign);
}

}  // namespace
}  // namespace zel::player_ui::sdl
