/*
 * Starts the whole application for a test, drives it frame by frame and takes it down again.
 * start() builds the parts in the order they depend on each other and leaves them in the fixture's
 * members, which the other methods use, so it must have succeeded before a frame is run. The push
 * methods only queue SDL events; nothing reacts until a later frame handles them. Loading,
 * scanning and playing go on in other threads, so those helpers run frames until the state they
 * wait for shows.
 */
#include "tests/player_ui/sdl/app/app_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "core/api/engine_command.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/screenshot.h"
#include "tests/support/sdl_events.h"
#include "tests/support/x11_screen.h"

namespace zel::player_ui::sdl {

// The pane lines go in unchanged after the window line, so each must bring its own line end. A
// size of 1280 by 720 gives "mdi window 1280 720".
std::string oneWindowLayout(int width, int height, std::string_view paneLines) {
  return "zel-layout 2\n"
         "mode mdi\n"
         "player - 0 0 380 514\n"
         "library 0 0 720 640\n"
         "mixer closed 0 0 440 280\n"
         "playlist closed 0 0 560 640\n"
         "beats closed 0 0 760 200\n"
         "mdi fullscreen off\n"
         "mdi window " +
         std::to_string(width) + " " + std::to_string(height) + "\n" + std::string(paneLines);
}

std::string placementText(const Placement& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.w) + "x" +
         std::to_string(p.h);
}

Placement usableArea() {
  SDL_Rect r{};
  SDL_GetDisplayUsableBounds(0, &r);
  return Placement{r.x, r.y, r.w, r.h};
}

core::api::LibraryTrack fileTrack(const std::filesystem::path& path) {
  core::api::LibraryTrack track;
  track.path = path;
  return track;
}

// On failure the parts already built stay in their members for TearDown to release. A video driver
// already named in the environment is kept, because setenv is told not to overwrite.
SdlApp* AppTest::start(const AppOptions& options) {
  if (options.managedDisplay) {
    auto managed = zel::test::ManagedDisplay::start(
        options.managedDisplay->first, options.managedDisplay->second, options.windowManager);
    if (!managed) {
      ADD_FAILURE() << "no display of its own: " << managed.error();
      return nullptr;
    }
    display = std::move(*managed);
  }
  // Real X11 windows on the software renderer: SDL left to choose falls back to a driver without
  // windows whenever the X server refuses it, and a GL driver leaves allocations behind.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  // Both hints must be set before the application creates its windows and renderers, as SDL reads
  // them at that point.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  dialogProgram = std::make_unique<test::StandInDialog>();
  // Exit status 1 is how zenity reports a cancelled dialog.
  dialogProgram->write("zenity", "exit 1\n");

  if (makeCore) {
    core = makeCore();
  } else {
    auto made = core::runtime::RuntimeCore::create(zel::test::nullRuntime());
    if (!made) {
      ADD_FAILURE() << made.error();
      return nullptr;
    }
    core = std::move(*made);
  }
  // Only a makeCore hook can leave this null, and it is expected to have recorded the failure
  // itself, as watchedCore does.
  if (!core) return nullptr;
  firstDeck = core->addDeck();
  if (auto started = core->start(); !started) {
    ADD_FAILURE() << started.error();
    return nullptr;
  }
  std::filesystem::create_directories(music());
  if (options.library) {
    auto opened = core::library::LibraryService::open(dir.file("library.db"));
    if (!opened) {
      ADD_FAILURE() << opened.error();
      return nullptr;
    }
    library = std::move(*opened);
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // application is given the path.
  if (!options.layoutText.empty()) std::ofstream(layoutFile()) << options.layoutText;

  auto created = SdlApp::create(
      *core, firstDeck, library.get(), Language::english,
      [this](Language language) { savedLanguages.push_back(language); },
      options.dataFolder ? layoutFile() : std::filesystem::path());
  if (!created) {
    // GTEST_SKIP returns from a void function, which start() is not, hence the lambda. It leaves
    // only the lambda, so the return below is still needed.
    if (created.error().starts_with("cannot initialize SDL"))
      [&] { GTEST_SKIP() << "no display for the application: " << created.error(); }();
    else
      ADD_FAILURE() << created.error();
    return nullptr;
  }
  app = std::move(*created);
  if (options.dataFolder) app->setSettingsFile(settingsFile());
  return app.get();
}

// Also runs after a start() that stopped half-way; resetting an empty pointer does nothing. The
// application borrows the core and the library, so it must go before them.
void AppTest::TearDown() {
  // As start-up ends: the application, then the library, then the core; SDL last.
  app.reset();
  library.reset();
  core.reset();
  // After the core, whose audio device belongs to SDL, and before the display, so that SDL closes
  // its connection while the X server still runs.
  SDL_Quit();
  setDaylight(false);  // the theme is one flag for the whole process
  display.reset();
  dialogProgram.reset();
}

void AppTest::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

void AppTest::saveScreen(const std::string& name) {
  frames(10);
  const auto screen = zel::test::x11ScreenPixels();
  ASSERT_TRUE(screen) << screen.error();
  const auto saved = zel::test::saveScreenshot(name, screen->pixels, screen->width, screen->height);
  ASSERT_TRUE(saved) << saved.error();
}

// The condition is tested before the first frame, so one that already holds runs none. The limit
// is checked after each frame: with a limit of 0, one frame runs and the answer is false even if
// that frame met the condition.
bool AppTest::frameUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (!frame()) return false;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Queues the press alone, without a release. SDL's own keyboard state does not change, so the
// modifiers are seen only in the event.
void AppTest::pushKey(Uint32 windowId, SDL_Keycode key, Uint16 modifiers, bool repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = windowId;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void AppTest::pushClose(Uint32 windowId) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = windowId;
  SDL_PushEvent(&event);
}

void AppTest::pushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// Fractions are cut off: 10.7 becomes 10.
void AppTest::pushLeftButton(Uint32 type, Uint32 windowId, Point at) {
  SDL_Event event = zel::test::mouseButton(type, SDL_BUTTON_LEFT, static_cast<int>(at.x),
                                           static_cast<int>(at.y));
  event.button.windowID = windowId;
  SDL_PushEvent(&event);
}

void AppTest::pushClick(Uint32 windowId, Point at) {
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    pushLeftButton(type, windowId, at);
}

void AppTest::pushClick(Uint32 windowId, const Widget& widget) {
  // The rectangle is read now, so a widget that moves before the event is handled is missed. With
  // x 100 and w 51 the click lands at 125.
  pushClick(windowId, Point{widget.rect.x + widget.rect.w / 2, widget.rect.y + widget.rect.h / 2});
}

bool AppTest::pushDrop(const AppWindow& window, const std::filesystem::path& path, Point at) {
  if (display == nullptr) {
    ADD_FAILURE() << "a drop moves the pointer, which the tests on the shared display would "
                     "move meanwhile: start this test on a display of its own (withOwnPointer)";
    return false;
  }
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window.window.get(), &x, &y);
  const int wantX = x + static_cast<int>(at.x);
  const int wantY = y + static_cast<int>(at.y);
  // The X server moves the pointer in its own time, so the loop below waits up to 5 s for SDL to
  // report it there. With the window at 40,40 and the point 100,20 it waits for 140,60.
  SDL_WarpMouseGlobal(wantX, wantY);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (true) {
    int mouseX = 0;
    int mouseY = 0;
    SDL_GetGlobalMouseState(&mouseX, &mouseY);
    if (mouseX == wantX && mouseY == wantY) break;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.windowID = idOf(&window);
  // The receiver of a drop event frees the name with SDL_free, so it must be allocated by SDL.
  event.drop.file = SDL_strdup(path.c_str());
  return SDL_PushEvent(&event) == 1;
}

std::filesystem::path AppTest::writeTrack(const std::string& name, double seconds) {
  const std::filesystem::path path = music() / name;
  // A different pitch each, so no two files are alike.
  const double hertz = 220.0 + 20.0 * tracksWritten_++;
  zel::test::writeAudioFile(path,
                            zel::test::tone(static_cast<std::uint64_t>(seconds * 44100), hertz),
                            zel::test::AudioFileType::wav);
  return path;
}

// Needs a start() with the library option. After a timeout it still returns what the library
// holds, with the failure recorded; a failed query gives an empty list.
std::vector<core::api::LibraryTrack> AppTest::scanMusic(std::size_t expected) {
  EXPECT_TRUE(library->addFolder(music()));
  const bool scanned = frameUntil([&] {
    const core::api::LibraryStatus status = library->status();
    // Not scanning is not enough: before the scan begins the status can say that too, with the old
    // count.
    return !status.scanning && status.trackCount == static_cast<std::int64_t>(expected);
  });
  EXPECT_TRUE(scanned) << library->status().trackCount << " tracks";
  auto tracks = library->query(core::api::LibraryQuery{});
  EXPECT_TRUE(tracks) << tracks.error();
  if (!tracks) return {};
  // Sorted here so that tests can index the tracks whatever order the query gives.
  std::ranges::sort(*tracks, {}, &core::api::LibraryTrack::path);
  return *tracks;
}

bool AppTest::startPlaying(DeckWindow& target, double seconds) {
  // The number is read before writeTrack raises it, so the first file of a test is playing0.wav
  // and a second call gets a new name.
  const std::filesystem::path file =
      writeTrack("playing" + std::to_string(tracksWritten_) + ".wav", seconds);
  if (!app->loadTrack(target, fileTrack(file))) return false;
  // Play is sent only once the view shows the track loaded; the view's status follows the core as
  // frames run.
  if (!frameUntil([&] { return target.view->status.loaded; })) return false;
  core->commandRing()->push(core::api::PlayCommand{target.deck});
  return frameUntil([&] { return target.view->status.playing; });
}

bool AppTest::stopPlaying(DeckWindow& target) {
  core->commandRing()->push(core::api::PauseCommand{target.deck});
  return frameUntil([&] { return !target.view->status.playing; });
}

}  // namespace zel::player_ui::sdl
