#pragma once

// The application object of the user interface: every window, view and dialog, the translator,
// the file dialogs and the controller hub belong to it; the audio core and the library are held
// by reference. There is one; start-up creates it after the core and the library, runs its main
// loop and destroys it before them. Main thread only.
//
// Views and callbacks never open or close windows, panes or decks themselves: they queue a
// request that applyWindowRequests carries out at the end of the frame, after every window has
// rendered, so nothing a view is drawing goes away during its own tick.
//
// The members are split by concern:
//   main_loop.cpp         run, step, pumpEvents, controller events and lights
//   window_requests.cpp   applyWindowRequests, the finished dialogs
//   deck_windows.cpp      deck windows and panes, titles
//   tool_windows.cpp      tool windows and panes, the one window, full screen, display fitting
//   pane_arrangement.cpp  the panes of the one window, tiled or arranged by hand
//   track_loading.cpp     loading tracks, drops, analysis results, the tools' deck lists
//   app_dialogs.cpp       the devices, sound, language and quit dialogs, the Mixxx import, theme
//   app_creation.cpp      create and the views' callbacks
//   app_layouts.cpp       layouts: the default, applying, capturing, loading, resetting

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/api/controllers.h"
#include "core/api/core.h"
#include "core/api/deck_id.h"
#include "core/api/library.h"
#include "core/api/library_track.h"
#include "player_ui/sdl/app/deck_window.h"
#include "player_ui/sdl/app/layout_deck.h"
#include "player_ui/sdl/app/mouse_hold.h"
#include "player_ui/sdl/app/sdl_init_guard.h"
#include "player_ui/sdl/app/tool_slot.h"
#include "player_ui/sdl/dialogs/confirm_dialog.h"
#include "player_ui/sdl/dialogs/devices_dialog.h"
#include "player_ui/sdl/dialogs/language_dialog.h"
#include "player_ui/sdl/dialogs/sound_dialog.h"
#include "player_ui/sdl/layout/layout_state.h"
#include "player_ui/sdl/layout/one_window_layout.h"
#include "player_ui/sdl/layout/window_mode.h"
#include "player_ui/sdl/settings/settings.h"
#include "player_ui/sdl/toolkit/dialogs/zenity_file_dialogs.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/translations/language.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/views/beat_sides.h"
#include "player_ui/sdl/views/beat_view.h"
#include "player_ui/sdl/views/library_view.h"
#include "player_ui/sdl/views/mixer_deck.h"
#include "player_ui/sdl/views/mixer_view.h"
#include "player_ui/sdl/views/playlist_view.h"
#include "player_ui/sdl/windows/app_window.h"
#include "player_ui/sdl/windows/one_window_pane_rects.h"
#include "player_ui/sdl/windows/one_window_panes.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "player_ui/sdl/windows/placement.h"

namespace zel::player_ui::sdl {

class SdlApp {
 public:
  // The tools, as indexes of `tools`.
  enum class Tool : std::uint8_t { playlist = 0, mixer = 1, beats = 2 };
  using LanguageChanged = std::function<void(Language)>;
  using MillisClock = std::function<std::uint64_t()>;

  // Builds the windows and views: the one window or the first deck's window, the tools, the
  // library window or pane, the views' callbacks, and the decks and tools of the layout read
  // from layoutFile (none when it is empty). Errors: "unknown deck", "cannot initialize SDL:
  // <why>", "cannot initialize SDL_ttf: <why>", "cannot open the window", "cannot open the window
  // of the deck", or the library window's own error.
  static std::expected<std::unique_ptr<SdlApp>, std::string> create(
      core::api::Core& core, core::api::DeckId firstDeck, core::api::Library* library,
      Language language, LanguageChanged languageChanged, std::filesystem::path layoutFile);

  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // With a settings file the library's devices and sound entries open their dialogs.
  void setSettingsFile(std::filesystem::path path);
  // Takes the hub over; a hub held before is destroyed.
  void setControllers(std::unique_ptr<core::api::Controllers> hub);
  // The command line's file, loaded into the first deck by start-up.
  void setFirstDeckFile(std::filesystem::path path, std::string name);
  // Why start-up has no library, shown on the first deck until the user taps it away: without a
  // library there is no library window, and so no menu, to say it in.
  void showLibraryFailure(std::string reason);

  // ---- main loop (main_loop.cpp) ----
  void run();
  // One frame; false ends the loop.
  bool step();
  // Drains SDL's event queue; running becomes false on an accepted quit.
  void pumpEvents(bool& running);

  // ---- window requests (window_requests.cpp) ----
  void applyWindowRequests();

  // ---- deck windows (deck_windows.cpp) ----
  // False without a status buffer for the deck, or when its window cannot open (logged).
  bool openDeckWindow(core::api::DeckId deck, std::optional<Placement> placement);
  // A new deck in the core with its window; the deck goes again when the window cannot open.
  void addDeckAt(std::optional<Placement> placement);
  // Refused while the deck plays.
  void closeDeckWindow(core::api::DeckId deck);
  std::string deckTitle(std::int32_t number) const;
  // After a change of language.
  void retitleWindows();
  DeckWindow* deckWindowForSdlWindow(Uint32 windowId);
  DeckWindow* deckWindowOf(core::api::DeckId deck);

  // ---- tools, the one window, displays (tool_windows.cpp) ----
  void openTool(Tool tool);
  void closeTool(Tool tool);
  ToolSlot& slot(Tool tool) { return tools[static_cast<std::size_t>(tool)]; }
  const ToolSlot& slot(Tool tool) const { return tools[static_cast<std::size_t>(tool)]; }
  bool openOneWindow(const OneWindowLayout& part);
  // The one window's size when none is stored: 1047 x 927 within the primary display's usable
  // area, its whole width on a display lower than that.
  std::pair<std::int32_t, std::int32_t> defaultOneWindowSize() const;
  void setFullscreen(bool on);
  // The placement moved and shrunk into the usable area of the display that holds its centre.
  Placement fitToDisplay(const Placement& placement) const;

  // ---- the one window's panes (pane_arrangement.cpp) ----
  void tilePanes();
  void placeArrangedPanes();
  void storeArrangedRect(const View& pane, const Rect& rect);
  void startArranging();

  // ---- tracks, drops, deck lists (track_loading.cpp) ----
  // The one way into a deck. False when the deck plays (both notices shown) or the core cannot
  // load the file (the deck shows why).
  bool loadTrack(DeckWindow& target, const core::api::LibraryTrack& track);
  // Into the first deck that does not play, or a deck made for it when there is none.
  void loadIntoFreeDeck(const core::api::LibraryTrack& track);
  // The library's selected track into the deck.
  void loadSelectedTrack(core::api::DeckId deck);
  // The loads the deck views asked for in this frame, once they have ticked.
  void takeLoadRequests();
  // A file or folder dropped on a window; the point in the window's logical units.
  void dropFile(Uint32 windowId, const std::filesystem::path& path, std::optional<Point> point);
  void refreshDeckTrackInfo(DeckWindow& target);
  std::vector<MixerDeck> mixerDecks() const;
  BeatSides beatSides() const;

  // ---- dialogs and the theme (app_dialogs.cpp) ----
  void openDevicesDialog();
  void openSoundDialog();
  void openLanguageDialog();
  void importMixxxMapping(const std::filesystem::path& path);
  void requestQuit();
  void setTheme(bool daylight);
  bool dialogOpen() const;
  // The window that shows dialogs: the one window, else the library window; null for none.
  AppWindow* dialogHost() const;

  // ---- layouts (app_layouts.cpp) ----
  LayoutState defaultLayout() const;
  void applyLayout(const LayoutState& state);
  LayoutState currentLayout() const;
  LibraryView::LayoutLoaded loadLayout(const std::filesystem::path& path);
  void resetLayout();
  // The window mode of the next start, written into the layout file; false without one or when
  // the write fails. The running windows stay as they are.
  bool setNextWindowMode(WindowMode mode);

  // True while any deck plays.
  bool anyDeckPlaying() const;
  AppWindow* windowForSdlWindow(Uint32 windowId) const;

  // The fields are public, as a view's are, so that tests can look at the state; only the
  // application changes them. Destroyed in the reverse order.
  SdlInitGuard sdlGuard;
  ZenityFileDialogs fileDialogs{nullptr};
  Translator translator{Language::english};
  LanguageChanged languageChanged;
  core::api::Core& core;
  core::api::Library* library = nullptr;
  std::filesystem::path layoutFile;
  std::filesystem::path settingsFile;
  std::string devicesNotice;  // what the next devices dialog shows, translated
  std::uint64_t lastLibraryRevision = 0;
  std::vector<std::unique_ptr<DeckWindow>> deckWindows;  // in the order the decks were added
  std::int32_t deckNumberCounter = 0;                    // the last deck number handed out
  std::unique_ptr<LibraryView> libraryView;              // exactly when there is a library
  std::unique_ptr<PaneFrame> libraryPane;                // one-window mode
  std::unique_ptr<DevicesDialog> devicesDialog;          // at most one of the four is open
  std::unique_ptr<LanguageDialog> languageDialog;
  std::unique_ptr<SoundDialog> soundDialog;
  std::unique_ptr<ConfirmDialog> confirmDialog;
  bool quitRequested = false;
  std::uint64_t lastControllerRefresh = 0;     // milliseconds
  MouseHold mouseHold;  // which window's press the left button's moves and release go to
  AppWindow* dialogWindow = nullptr;           // the window whose host shows the open dialog
  MillisClock millis;                          // SDL's milliseconds
  std::unique_ptr<PlaylistView> playlistView;  // absent without a library
  std::unique_ptr<MixerView> mixerView;
  std::unique_ptr<BeatView> beatView;
  std::vector<std::unique_ptr<AppWindow>> windows;  // in opening order, which is render order
  AppWindow* libraryWindow = nullptr;               // separate windows
  AppWindow* oneWindow = nullptr;                   // one-window mode
  std::array<ToolSlot, 3> tools;
  WindowMode windowMode = WindowMode::separate;  // fixed for the run
  WindowMode nextWindowMode = WindowMode::separate;
  std::optional<LayoutState> storedLayout;  // read at start or loaded since; none without a file
  std::optional<LayoutState> queuedLayout;  // applied at the end of the frame
  std::vector<core::api::DeckId> queuedDeckCloses;
  std::optional<OneWindowPaneRects> arrangement;  // the one window's panes as arranged by hand
  bool fullscreen = false;
  bool maximizedBeforeFullscreen = false;
  std::int32_t windowedWidth = 0;  // the one window's size before full screen
  std::int32_t windowedHeight = 0;
  std::unique_ptr<core::api::Controllers> controllers;
  std::uint32_t newDeckRequests = 0;
  std::optional<core::api::LibraryTrack> pendingTrack;  // waits for a new deck
  std::filesystem::path fontPath;

 private:
  explicit SdlApp(core::api::Core& core);

  // Creation's steps (app_creation.cpp).
  std::optional<std::string> openLibraryViews();
  void installLibraryCallbacks();
  void applyStartLayout(const OneWindowLayout& part);

  // Layouts' steps (app_layouts.cpp).
  void applyDeckChoices(const std::vector<LayoutDeck>& decks);
  void closeDecksDownTo(std::size_t count);
  void addDecksUpTo(const std::vector<LayoutDeck>& decks);
  void requestTools(bool mixerOpen, bool playlistOpen, bool beatsOpen);
  void placeToolWindows(const LayoutState& state, bool fit);
  void applyOneWindowPart(const OneWindowLayout& part);
  OneWindowLayout currentOneWindowPart() const;
  void captureSeparateWindows(LayoutState& state) const;

  // Shows a dialog made by the caller, when no dialog is open and a host window exists.
  template <class Dialog>
  void showDialog(std::unique_ptr<Dialog>& field, std::unique_ptr<Dialog> dialog);
  void closeDialog(View* dialog);
  void applyFinishedDialogs();
  void writeDialogSettings(const Settings& settings);

  // Whether a window renders with vsync; at most one does, and its present paces the loop.
  bool anyWindowUsesVsync() const;
  void handleControllerEvents();
  // Typing with no text field focused goes to the library's search field; whether it went.
  bool redirectTyping(AppWindow& window, const std::string& text);
  bool handleWindowClose(Uint32 windowId);
  void removeWindow(AppWindow* window);
  void requestTool(Tool tool, bool open);
  void tickPlaylistAndShow();
  View* paneOf(Tool tool) const;
  OneWindowPanes oneWindowPanes() const;
};

}  // namespace zel::player_ui::sdl
