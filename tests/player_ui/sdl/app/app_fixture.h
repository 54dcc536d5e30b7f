#pragma once

// The real application object as start-up builds it: the audio core on SDL's dummy driver with
// its first deck, a library on a real database in a temporary folder (when asked for), real
// files for tracks, layouts and settings, and real windows on the test display. Tests drive it a
// frame at a time with step() and feed it real SDL events. Without a display the tests skip.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/deck_id.h"
#include "core/api/library_track.h"
#include "core/api/runtime_config.h"
#include "core/library/library_service.h"
#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "tests/support/managed_display.h"
#include "tests/support/stand_in_dialog.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {

// One deck in a window of its own beside the library window, no tool open.
inline constexpr std::string_view kOneDeckLayout =
    "zel-layout 2\n"
    "mode separate\n"
    "player - 40 40 380 514\n"
    "library 480 40 720 640\n"
    "mixer closed 0 0 440 280\n"
    "playlist closed 0 0 560 640\n"
    "beats closed 0 0 760 200\n";

// The one window of the given size, not full screen, with the panes' lines ("mdi player",
// "mdi mixer"...); by default one deck pane and the library pane, no tool, tiled.
inline constexpr std::string_view kOneDeckPanes =
    "mdi player -\nmdi mixer closed\nmdi playlist closed\nmdi beats closed\n";
std::string oneWindowLayout(int width, int height, std::string_view paneLines = kOneDeckPanes);

struct AppOptions {
  bool library = true;
  bool dataFolder = true;  // false: no layout and no settings file, as without a data folder
  // Written to the layout file before the start; empty: no file, so the default layout.
  std::string layoutText{kOneDeckLayout};
  // A display of this size with a window manager, for what only a window manager does.
  std::optional<std::pair<int, int>> managedDisplay;
  // false: the display of that size has no window manager, and the windows of other tests
  // never take the focus from this one's.
  bool windowManager = true;
};

inline AppOptions withoutLibrary() {
  AppOptions options;
  options.library = false;
  return options;
}

inline AppOptions withLayout(std::string text) {
  AppOptions options;
  options.layoutText = std::move(text);
  return options;
}

// A display of its own, without a window manager, for a test that moves the pointer: there is
// one pointer to a display, and tests that share one would move it under each other's feet.
inline AppOptions withOwnPointer(AppOptions options = {}) {
  options.managedDisplay = std::pair{1920, 1080};
  options.windowManager = false;
  return options;
}

class AppTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Builds everything and creates the application; null (the test then skips or has failed)
  // when that cannot be done here.
  SdlApp* start(const AppOptions& options = {});

  // One frame of the main loop; false when the loop would end.
  bool frame() { return app->step(); }
  void frames(int count);
  // Runs frames until the condition holds (false after 20 s); also false when the loop ends.
  bool frameUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));

  static Uint32 idOf(const AppWindow* window) { return SDL_GetWindowID(window->window.get()); }
  // Real SDL events, as the windowing system would queue them.
  static void pushKey(Uint32 windowId, SDL_Keycode key, Uint16 modifiers = KMOD_NONE,
                      bool repeat = false);
  static void pushClose(Uint32 windowId);
  static void pushQuit();
  // The left button pressed (SDL_MOUSEBUTTONDOWN) or let go at the point of the window, in its
  // logical units.
  static void pushLeftButton(Uint32 type, Uint32 windowId, Point at);
  // A left click (press and release) at the point of the window, in its logical units.
  static void pushClick(Uint32 windowId, Point at);
  // A click at the centre of a widget of the window.
  static void pushClick(Uint32 windowId, const Widget& widget);
  // A drop with the mouse at the point of the window (SDL2's drops carry none of their own).
  // Moves the pointer, so only on a display of the test's own (withOwnPointer).
  bool pushDrop(const AppWindow& window, const std::filesystem::path& path, Point at = {});

  // A tone file in the music folder (44.1 kHz WAV, tags none).
  std::filesystem::path writeTrack(const std::string& name, double seconds = 30);
  // Adds the music folder to the library and waits for its scan; the tracks by path.
  std::vector<core::api::LibraryTrack> scanMusic(std::size_t expected);
  // After ten frames, the whole screen as <screenshots>/<name>.png, for a person to look at.
  void saveScreen(const std::string& name);
  // Loads a file of seconds into the deck and starts it; false when it does not play.
  bool startPlaying(DeckWindow& deck, double seconds = 60);
  // Stops a playing deck and waits for the view to see it.
  bool stopPlaying(DeckWindow& deck);

  DeckWindow& deck(std::size_t index) { return *app->deckWindows.at(index); }
  std::filesystem::path music() const { return dir.file("music"); }
  std::filesystem::path layoutFile() const { return dir.file("layout"); }
  std::filesystem::path settingsFile() const { return dir.file("settings"); }

  zel::test::TempDir dir;
  // The desktop's dialog program: the library asks for a music folder at its first frame, and
  // no test wants a real dialog on the display. It cancels unless a test writes another.
  std::unique_ptr<test::StandInDialog> dialogProgram;
  std::unique_ptr<zel::test::ManagedDisplay> display;
  std::unique_ptr<core::runtime::RuntimeCore> core;
  std::unique_ptr<core::library::LibraryService> library;
  std::unique_ptr<SdlApp> app;
  core::api::DeckId firstDeck = core::api::DeckId::none;
  std::vector<Language> savedLanguages;  // what the language callback was given
  // How the core is made; tests that count the audio thread's work put a watched one here.
  std::function<std::unique_ptr<core::runtime::RuntimeCore>()> makeCore;

 private:
  int tracksWritten_ = 0;
};

// "x,y wxh", for the messages of failed checks.
std::string placementText(const Placement& p);
// The usable area of the first display; empty when SDL cannot tell.
Placement usableArea();

// A non-library track of a file, as a drop gives it.
core::api::LibraryTrack fileTrack(const std::filesystem::path& path);

}  // namespace zel::player_ui::sdl
