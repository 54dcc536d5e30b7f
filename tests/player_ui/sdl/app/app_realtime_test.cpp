// The running application keeps the audio thread's rule: a scripted session of loads, plays,
// seeks, decks added and closed, and dialogs, counted on the device's own thread with the
// real-time harness, shows no allocation, free, lock or wait in any audio callback.

#include <gtest/gtest.h>

#include "tests/core/runtime/runtime_test_support.h"
#include "tests/player_ui/sdl/app/app_fixture.h"

namespace zel::player_ui::sdl {
namespace {

class AppRealtimeTest : public AppTest {
 protected:
  // Frames until the device has run a few more callbacks, so each step meets the engine.
  void letAudioRun(std::uint64_t callbacks = 8) {
    const std::uint64_t seen = watch->callbacks.load();
    EXPECT_TRUE(frameUntil([&] { return watch->callbacks.load() >= seen + callbacks; }));
  }

  static void pushShortcut(Uint32 windowId, SDL_Keycode key, Uint16 modifiers = KMOD_LALT) {
    pushKey(windowId, key, modifiers);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.windowID = windowId;
    up.key.state = SDL_RELEASED;
    up.key.keysym.sym = key;
    up.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    up.key.keysym.mod = modifiers;
    SDL_PushEvent(&up);
  }

  std::shared_ptr<zel::test::DeviceWatch> watch = std::make_shared<zel::test::DeviceWatch>();
};

TEST_F(AppRealtimeTest, TheAudioThreadNeverAllocatesLocksOrWaits) {
  if (!zel::test::realtimeHarnessAvailable())
    GTEST_SKIP() << "the real-time harness is off under sanitizers";
  watch->countRealtime = true;
  makeCore = [this] {
    core::api::RuntimeConfig config = zel::test::nullRuntime();
    config.keylock = core::api::KeylockEngine::high;
    return zel::test::watchedCore(config, watch);
  };
  if (!start(withOwnPointer())) return;
  writeTrack("library one.wav", 20);
  writeTrack("library two.wav", 20);
  const std::vector<core::api::LibraryTrack> tracks = scanMusic(2);
  ASSERT_EQ(tracks.size(), 2u);
  const std::filesystem::path dropped = writeTrack("dropped.wav", 20);

  // Decks come and go while the audio runs.
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  pushKey(idOf(deck(0).window), SDLK_n, KMOD_LCTRL);
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 3u);
  letAudioRun();
  pushClose(idOf(deck(2).window));
  ASSERT_TRUE(frame());
  ASSERT_EQ(app->deckWindows.size(), 2u);
  letAudioRun();

  // Loads: a library track at its stored cue point, a dropped file at its first sound.
  library->setCuePoint(tracks[0].id, 1.5);
  ASSERT_TRUE(frameUntil([&] { return library->track(tracks[0].id)->cue == 1.5; }));
  deck(0).view->cueLoadBox.checked = true;
  deck(1).view->cueLoadBox.checked = true;
  ASSERT_TRUE(app->loadTrack(deck(0), *library->track(tracks[0].id)));
  ASSERT_TRUE(pushDrop(*deck(1).window, dropped, {60, 60}));
  ASSERT_TRUE(
      frameUntil([&] { return deck(0).view->status.loaded && deck(1).view->status.loaded; }));
  letAudioRun();

  // Play, seek, pitch and cue from the keyboard.
  for (const DeckWindow* target : {&deck(0), &deck(1)}) pushShortcut(idOf(target->window), SDLK_p);
  ASSERT_TRUE(
      frameUntil([&] { return deck(0).view->status.playing && deck(1).view->status.playing; }));
  letAudioRun();
  const Uint32 first = idOf(deck(0).window);
  for (const auto& [key, modifiers] : std::vector<std::pair<SDL_Keycode, Uint16>>{
           {SDLK_RIGHT, KMOD_LALT},
           {SDLK_RIGHT, KMOD_LALT | KMOD_LSHIFT},
           {SDLK_LEFT, KMOD_LALT},
           {SDLK_UP, KMOD_LALT | KMOD_LSHIFT},
           {SDLK_DOWN, KMOD_LALT},
       }) {
    pushShortcut(first, key, modifiers);
    letAudioRun(4);
  }

  // Dialogs over the library while the decks play, and the quit question cancelled.
  for (const auto& open : std::vector<std::function<void()>>{
           [&] { app->libraryView->openDevices(); }, [&] { app->libraryView->openSound(); },
           [&] { app->libraryView->openLanguage(); }, [&] { app->libraryView->quit(); }}) {
    open();
    ASSERT_TRUE(app->dialogOpen());
    letAudioRun(4);
    pushKey(idOf(app->libraryWindow), SDLK_ESCAPE);
    ASSERT_TRUE(frame());
    ASSERT_FALSE(app->dialogOpen());
  }
  app->libraryView->toggleMixer();
  app->libraryView->toggleBeats();
  letAudioRun();
  app->libraryView->toggleDaylight();
  letAudioRun();

  // A refused load into a playing deck; a pause, a cue, and a new track into the paused deck.
  EXPECT_FALSE(app->loadTrack(deck(0), tracks[1]));
  pushShortcut(idOf(deck(1).window), SDLK_p);
  ASSERT_TRUE(frameUntil([&] { return !deck(1).view->status.playing; }));
  pushShortcut(idOf(deck(1).window), SDLK_c);
  letAudioRun(4);
  ASSERT_TRUE(app->loadTrack(deck(1), tracks[1]));
  ASSERT_TRUE(frameUntil([&] { return deck(1).view->status.loaded; }));
  letAudioRun(20);

  app.reset();
  library.reset();
  core.reset();
  EXPECT_GT(watch->callbacks.load(), 100u);
  EXPECT_EQ(watch->allocations.load(), 0u);
  EXPECT_EQ(watch->frees.load(), 0u);
  EXPECT_EQ(watch->locks.load(), 0u);
  EXPECT_EQ(watch->waits.load(), 0u);
}

}  // namespace
}  // namespace zel::player_ui::sdl
