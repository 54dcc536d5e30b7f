// Sections: construction and teardown; what start-up hands over; create; the library's views and
// callbacks; the layout's decks and tools at start.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/layout_deck.h"
#include "player_ui/sdl/app/program_folders.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/layout/layout_format.h"
#include "player_ui/sdl/app/window_titles.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

// Builds the running application around one deck that the core already has, and wires its views
// together. create starts SDL through the constructor, settles layout and window mode, opens the
// first deck, makes the tool and library views, and last applies the layout's further decks and
// tools. Later steps lean on earlier ones: the library window is placed beside the first deck, and
// tools open with views that must exist by then. Callbacks that need the application hold a plain
// pointer to it and read its state when called. The setters hand over what start-up prepared
// outside.
constexpr const char* kAppName = "Zelmora";
constexpr std::int32_t kLibraryWidth = 720;
constexpr std::int32_t kLibraryHeight = 640;

// Fills in what a tool is, not where it stands: window and placement stay untouched. The view is
// not owned here. The size is what capturedTool saves for a tool that was never placed, and the
// mixer's also feeds defaultLayout.
void setTool(ToolSlot& slot, View* view, std::string_view titleKey, std::int32_t width,
             std::int32_t height) {
  slot.view = view;
  slot.titleKey = titleKey;
  slot.width = width;
  slot.height = height;
}

}  // namespace

// ---- construction and teardown ----

SdlApp::SdlApp(core::api::Core& coreRef)
    : core(coreRef), millis([] { return static_cast<std::uint64_t>(SDL_GetTicks64()); }) {
  SDL_SetHint(SDL_HINT_APP_NAME, kAppName);
  // The views handle fingers themselves.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Quitting is the application's decision: closing a window is a request it answers, also
  // when that window is the last one.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A constructor has no result to return, so failures are kept as flags, which create turns into
  // error texts. SDL_ttf is tried only after SDL itself has started.
  sdlGuard.sdlInitialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  sdlGuard.ttfInitialised = sdlGuard.sdlInitialised && TTF_Init() == 0;
  // SDL2 starts with text input on for every window; the focused text field switches it on.
  if (sdlGuard.sdlInitialised) SDL_StopTextInput();
}

SdlApp::~SdlApp() = default;

// ---- what start-up hands over ----

void SdlApp::setSettingsFile(std::filesystem::path path) {
  // Call this after create: the two menu actions are set on a library view that already exists.
  // Without a library or with an empty path they stay unset, as both dialogs read the settings
  // file.
  settingsFile = std::move(path);
  if (!libraryView || settingsFile.empty()) return;
  libraryView->openDevices = [this] { openDevicesDialog(); };
  libraryView->openSound = [this] { openSoundDialog(); };
}

void SdlApp::setControllers(std::unique_ptr<core::api::Controllers> hub) {
  controllers = std::move(hub);
}

// Serial 0 stands for "unknown" in DeckWindow: trackIdOf(0) answers none, and the next hold does
// not keep this entry among the replaced tracks.
void SdlApp::setFirstDeckFile(std::filesystem::path path, std::string name) {
  if (deckWindows.empty()) return;
  DeckWindow& first = *deckWindows.front();
  // Start-up loaded it before the application existed; its source serial is not known here, and
  // a file from outside the library keeps no cue point.
  first.hold(path, core::api::TrackId::none, 0);
  first.view->setTrackInfo("", std::move(name));
}

// The message goes to the first deck because without a library there is no library view to show
// it.
void SdlApp::showLibraryFailure(std::string reason) {
  if (deckWindows.empty()) return;
  deckWindows.front()->view->showMessage("player.notice.no_library", std::move(reason));
}

// ---- create ----

std::expected<std::unique_ptr<SdlApp>, std::string> SdlApp::create(
    core::api::Core& core, core::api::DeckId firstDeck, core::api::Library* library,
    Language language, LanguageChanged languageChanged, std::filesystem::path layoutFile) {
  // Checked before the application is constructed, so an unknown deck id fails without starting
  // SDL.
  if (core.deckStatus(firstDeck) == nullptr) return std::unexpected(std::string("unknown deck"));
  std::unique_ptr<SdlApp> app(new SdlApp(core));
  app->translator.setLanguage(language);
  app->languageChanged = std::move(languageChanged);
  // SDL is asked about first: the ttf flag is also false when SDL failed, so the other order would
  // blame SDL_ttf.
  if (!app->sdlGuard.sdlInitialised)
    return std::unexpected(std::string("cannot initialize SDL: ") + SDL_GetError());
  if (!app->sdlGuard.ttfInitialised)
    return std::unexpected(std::string("cannot initialize SDL_ttf: ") + SDL_GetError());

  // If the program's folder is unknown, the path becomes the relative fonts/NotoSans-Regular.ttf,
  // looked up from the working directory.
  app->fontPath =
      programFolder().value_or(std::filesystem::path()) / "fonts" / "NotoSans-Regular.ttf";
  app->layoutFile = std::move(layoutFile);

  // An unreadable layout file gives the default layout. Without a layout file storedLayout stays
  // empty, which means separate windows, no fitted placements and no applyStartLayout.
  if (!app->layoutFile.empty()) {
    auto read = readLayoutFile(app->layoutFile);
    app->storedLayout = read ? std::move(*read) : app->defaultLayout();
  }
  const std::optional<LayoutState>& layout = app->storedLayout;
  app->windowMode = layout ? layout->mode : WindowMode::separate;
  app->nextWindowMode = app->windowMode;
  // True only when a layout exists, since the mode is otherwise separate; the line below may
  // therefore dereference layout.
  const bool one = app->windowMode == WindowMode::oneWindow;
  const OneWindowLayout part =
      one ? layout->oneWindow.value_or(defaultOneWindowLayout()) : OneWindowLayout{};

  if (one) {
    if (!app->openOneWindow(part)) return std::unexpected(std::string("cannot open the window"));
    app->arrangement = part.paneRects;
  }
  std::optional<Placement> firstPlacement;
  if (!one && layout && !layout->players.empty())
    firstPlacement = app->fitToDisplay(layout->players.front().rect);
  if (!app->openDeckWindow(firstDeck, firstPlacement))
    return std::unexpected(std::string("cannot open the window of the deck"));
  // Must be set before openLibraryViews, which dereferences it.
  app->library = library;

  // The object stays at the same address when the unique_ptr is returned, so the views' callbacks
  // can keep this pointer.
  SdlApp* self = app.get();
  app->mixerView = std::make_unique<MixerView>(
      *core.commandRing(), core.mixerStatus(), app->translator,
      [self] { return self->mixerDecks(); }, steadyClock());
  setTool(app->slot(Tool::mixer), app->mixerView.get(), "window.mixer", 440, 280);
  // Dividing by 256.0 keeps the fraction: 48000 gives 187.5.
  app->beatView = std::make_unique<BeatView>(
      app->translator, [self] { return self->beatSides(); }, core.sampleRate() / 256.0);
  setTool(app->slot(Tool::beats), app->beatView.get(), "window.beats", 760, 200);
  // The playlist's view comes with the library.
  setTool(app->slot(Tool::playlist), nullptr, "window.playlist", 560, 640);

  if (library != nullptr) {
    // A returned text means failure, and nothing returned means success.
    if (auto failed = app->openLibraryViews()) return std::unexpected(std::move(*failed));
  }
  if (layout) app->applyStartLayout(part);
  return app;
}

// ---- the library's views and callbacks ----

std::optional<std::string> SdlApp::openLibraryViews() {
  libraryView = std::make_unique<LibraryView>(
      *library, fileDialogs, translator,
      [this](const core::api::LibraryTrack& track) { loadIntoFreeDeck(track); },
      [this](const std::filesystem::path& path) {
        // Asks whether a deck holds this very path; the comparison is of the paths as written, not
        // of the files behind them.
        return std::ranges::any_of(deckWindows, [&](const auto& w) { return w->path == path; });
      },
      steadyClock());
  installLibraryCallbacks();

  if (windowMode == WindowMode::separate) {
    const WindowOptions options{
        translator.tr("window.library"), kLibraryWidth, kLibraryHeight, false, false, false,
        minLayoutExtent};
    auto window = AppWindow::open(options, libraryView.get(), fontPath);
    if (!window) return window.error();
    if (storedLayout)
      (*window)->setPlacement(fitToDisplay(storedLayout->library));
    else
      (*window)->placeRightOf(*deckWindows.front()->window);
    // The plain pointer is taken before ownership moves into windows; the window itself does not
    // move.
    libraryWindow = window->get();
    windows.push_back(std::move(*window));
  } else {
    // The title is a function, so each call translates it into the language set at that time.
    libraryPane = makePaneFrame(
        libraryView.get(), [this] { return stripTitlePrefix(translator.tr("window.library")); });
    oneWindow->host.addView(libraryPane.get(), std::nullopt, false);
    libraryView->setFullscreenActions(
        [this] { setFullscreen(!(windowMode == WindowMode::oneWindow && fullscreen)); },
        [this] { return oneWindow != nullptr && fullscreen; });
    libraryView->setArrangeActions(
        [this] { startArranging(); },
        [this] { return oneWindow != nullptr && oneWindow->host.arranging.has_value(); },
        [this] { arrangement.reset(); });
  }

  playlistView = std::make_unique<PlaylistView>(
      *library, fileDialogs, translator,
      [this](const core::api::LibraryTrack& track) { loadIntoFreeDeck(track); }, steadyClock());
  // Fills the gap create left in the playlist's slot, before applyStartLayout may open that tool.
  slot(Tool::playlist).view = playlistView.get();
  libraryView->setAddToPlaylist([this](const core::api::LibraryTrack& track) {
    tickPlaylistAndShow();
    playlistView->addTrack(track.id);
  });
  // The library window exists in separate mode only; in the other mode the one window is the
  // parent.
  AppWindow* parent = libraryWindow != nullptr ? libraryWindow : oneWindow;
  fileDialogs.setParent(parent->window.get());
  libraryView->setSaveLayoutAction([this] {
    return !layoutFile.empty() && saveLayoutFile(layoutFile, currentLayout()).has_value();
  });
  if (!layoutFile.empty()) {
    // For a layout file a/b/x the folder is a/b/layouts. Saving there leaves the current layout
    // file alone, while loading from there rewrites it through loadLayout.
    const std::filesystem::path folder = layoutFile.parent_path() / "layouts";
    std::error_code ignored;  // without the folder the dialogs start elsewhere
    std::filesystem::create_directories(folder, ignored);
    libraryView->setLayoutFileActions(
        folder,
        [this](const std::filesystem::path& path) {
          return saveLayoutFile(path, currentLayout()).has_value();
        },
        [this](const std::filesystem::path& path) { return loadLayout(path); });
  }
  return std::nullopt;
}

void SdlApp::installLibraryCallbacks() {
  LibraryView& view = *libraryView;
  // Only counts the request; no deck is opened inside the callback.
  view.newDeck = [this] { ++newDeckRequests; };
  view.openLanguage = [this] { openLanguageDialog(); };
  view.setQuitAction([this] { requestQuit(); });
  view.setPlaylistActions(
      [this](LibraryView::PlaylistCommand command) {
        // These callbacks are installed before the playlist view is made, so its presence is
        // checked at each call.
        if (!playlistView) return;
        if (command == LibraryView::PlaylistCommand::ToggleTool) {
          requestTool(Tool::playlist, !slot(Tool::playlist).shown());
          return;
        }
        tickPlaylistAndShow();
        if (command == LibraryView::PlaylistCommand::New) playlistView->newPlaylist();
        if (command == LibraryView::PlaylistCommand::Import) playlistView->importFile();
        if (command == LibraryView::PlaylistCommand::Export) playlistView->exportShown();
      },
      [this] { return slot(Tool::playlist).shown(); });
  view.setMixerWindowActions([this] { requestTool(Tool::mixer, !slot(Tool::mixer).shown()); },
                             [this] { return slot(Tool::mixer).shown(); });
  view.toggleBeats = [this] { requestTool(Tool::beats, !slot(Tool::beats).shown()); };
  view.isBeatsShown = [this] { return slot(Tool::beats).shown(); };
  view.toggleDaylight = [this] { setTheme(!isDaylight()); };
  view.isDaylight = [] { return isDaylight(); };
  // The choice for the next start is kept in the layout file, so without one the actions are not
  // offered.
  if (!layoutFile.empty())
    view.setWindowModeActions([this](WindowMode mode) { return setNextWindowMode(mode); },
                              [this] { return nextWindowMode; });
  view.resetLayout = [this] { resetLayout(); };
}

// A playlist command or an addition, when the tool is hidden, makes the playlist view read its
// playlists first and shows the tool at the end of the frame.
void SdlApp::tickPlaylistAndShow() {
  if (slot(Tool::playlist).shown()) return;
  playlistView->tick();
  requestTool(Tool::playlist, true);
}

// ---- the layout's decks and tools at start ----

void SdlApp::applyStartLayout(const OneWindowLayout& part) {
  // Needs a stored layout; create calls this only when there is one.
  const LayoutState& layout = *storedLayout;
  const bool one = windowMode == WindowMode::oneWindow;
  const std::vector<LayoutDeck> decks = layoutDecks(layout, windowMode);
  // The first deck's window is open already. Counting from the second entry adds none for a
  // layout without deck panes, where "entries - 1" would wrap around.
  if (one) {
    beatView->setVertical(layout.beatsVertical);
    for (std::size_t i = 1; i < decks.size(); ++i) addDeckAt(std::nullopt);
  } else {
    for (std::size_t i = 1; i < decks.size(); ++i) addDeckAt(fitToDisplay(*decks[i].rect));
    // Placements are set before the tools open below, and a tool that stays closed remembers its
    // place too.
    slot(Tool::mixer).placement = fitToDisplay(layout.mixer.rect);
    slot(Tool::playlist).placement = fitToDisplay(layout.playlist.rect);
    slot(Tool::beats).placement = fitToDisplay(layout.beats.rect);
    beatView->setVertical(layout.beatsVertical);
  }
  // Comes after the decks are added, because it covers only decks that have a window: with three
  // entries but two windows, the third is skipped.
  applyDeckChoices(decks);

  const bool mixerOpen = one ? part.mixerOpen : layout.mixer.open;
  const bool playlistOpen = one ? part.playlistOpen : layout.playlist.open;
  const bool beatsOpen = one ? part.beatsOpen : layout.beats.open;
  // At start the tools open directly, while the menu actions go through requestTool.
  if (mixerOpen) openTool(Tool::mixer);
  if (playlistOpen) openTool(Tool::playlist);
  if (beatsOpen) openTool(Tool::beats);
}

}  // namespace zel::player_ui::sdl
