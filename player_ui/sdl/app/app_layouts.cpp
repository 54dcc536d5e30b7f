// Window layouts: the default one, applying a loaded layout to the running windows, capturing
// them for saving, loading a layout file, resetting to the default, and the mode of the next
// start.
//
// Sections: the default layout; applying; capturing; loading, resetting, the next mode.

#include <algorithm>
#include <utility>

#include "core/api/engine_command.h"
#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/display_bounds.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"
#include "player_ui/sdl/layout/layout_format.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Placement kFallbackDisplay{0, 0, 1920, 1080};
constexpr Placement kNoLibraryWindow{0, 0, 720, 640};

// An open tool stands where its window is; a closed one where it opens next, and one that was
// never placed at its window's default size.
LayoutTool capturedTool(const ToolSlot& tool) {
  if (tool.window != nullptr) return {true, tool.window->placement()};
  if (tool.placement) return {false, *tool.placement};
  return {false, {0, 0, tool.width, tool.height}};
}

}  // namespace

// ---- the default layout ----

LayoutState SdlApp::defaultLayout() const {
  const Placement display = primaryUsableBounds().value_or(kFallbackDisplay);
  const ToolSlot& mixer = slot(Tool::mixer);
  ArrangementSizes sizes;
  if (mixer.width > 0) sizes.mixerWidth = mixer.width;
  if (mixer.height > 0) sizes.mixerHeight = mixer.height;
  return defaultWindowArrangement(display, sizes);
}

// ---- applying ----

void SdlApp::applyLayout(const LayoutState& state) {
  const bool one = windowMode == WindowMode::oneWindow;
  const std::vector<LayoutDeck> decks = layoutDecks(state, windowMode);
  closeDecksDownTo(decks.size());
  if (!one) {
    const std::size_t placed = std::min(decks.size(), deckWindows.size());
    for (std::size_t i = 0; i < placed; ++i)
      deckWindows[i]->window->setPlacement(fitToDisplay(*decks[i].rect));
  }
  addDecksUpTo(decks);
  applyDeckChoices(decks);
  if (beatView) beatView->setVertical(state.beatsVertical);
  if (one) {
    applyOneWindowPart(state.oneWindow.value_or(defaultOneWindowLayout()));
    return;
  }
  if (libraryWindow != nullptr) libraryWindow->setPlacement(fitToDisplay(state.library));
  placeToolWindows(state, true);
}

// From the last deck towards the first, once: a playing deck refuses to close and is passed
// over, so decks that play can leave more than `count` but never keep the walk going.
void SdlApp::closeDecksDownTo(std::size_t count) {
  for (std::size_t i = deckWindows.size(); i > 0 && deckWindows.size() > count; --i)
    closeDeckWindow(deckWindows[i - 1]->deck);
}

// A deck whose window cannot open is removed again by addDeckAt, and no further one is tried.
void SdlApp::addDecksUpTo(const std::vector<LayoutDeck>& decks) {
  while (deckWindows.size() < decks.size()) {
    const std::size_t index = deckWindows.size();
    const std::optional<Placement>& rect = decks[index].rect;
    addDeckAt(rect ? std::optional(fitToDisplay(*rect)) : std::nullopt);
    if (deckWindows.size() == index) return;
  }
}

void SdlApp::applyDeckChoices(const std::vector<LayoutDeck>& decks) {
  const std::size_t count = std::min(decks.size(), deckWindows.size());
  for (std::size_t i = 0; i < count; ++i) {
    DeckWindow& deckWindow = *deckWindows[i];
    // A full ring drops the side: the deck keeps the one it had.
    core.commandRing()->push(core::api::CrossfaderAssignCommand{deckWindow.deck, decks[i].side});
    deckWindow.view->showRemaining = decks[i].remaining;
    deckWindow.view->cueLoadBox.checked = decks[i].cueLoad;
  }
}

void SdlApp::requestTools(bool mixerOpen, bool playlistOpen, bool beatsOpen) {
  requestTool(Tool::mixer, mixerOpen);
  requestTool(Tool::playlist, playlistOpen);
  requestTool(Tool::beats, beatsOpen);
}

// Separate windows: each tool remembers the layout's rectangle, also while closed, an open
// tool window moves there now, and each is asked to open or close.
void SdlApp::placeToolWindows(const LayoutState& state, bool fit) {
  const std::pair<Tool, const LayoutTool*> entries[] = {
      {Tool::mixer, &state.mixer}, {Tool::playlist, &state.playlist}, {Tool::beats, &state.beats}};
  for (const auto& [tool, entry] : entries) {
    ToolSlot& s = slot(tool);
    s.placement = fit ? fitToDisplay(entry->rect) : entry->rect;
    if (s.window != nullptr) s.window->setPlacement(*s.placement);
    requestTool(tool, entry->open);
  }
}

void SdlApp::applyOneWindowPart(const OneWindowLayout& part) {
  requestTools(part.mixerOpen, part.playlistOpen, part.beatsOpen);
  arrangement = part.paneRects;  // none: tiled automatically
  setFullscreen(part.fullscreen);
  maximizedBeforeFullscreen = part.maximized;
  if (part.windowWidth > 0 && part.windowHeight > 0) {
    windowedWidth = part.windowWidth;
    windowedHeight = part.windowHeight;
  }
  if (oneWindow == nullptr || fullscreen) return;
  if (maximizedBeforeFullscreen)
    oneWindow->maximize();
  else
    oneWindow->restoreSize(windowedWidth, windowedHeight);
}

// ---- capturing ----

// The part of the mode not running stays as it was stored, so one file keeps both.
LayoutState SdlApp::currentLayout() const {
  LayoutState state = storedLayout.value_or(LayoutState{});
  state.mode = nextWindowMode;
  if (beatView) state.beatsVertical = beatView->vertical;
  if (windowMode == WindowMode::oneWindow)
    state.oneWindow = currentOneWindowPart();
  else
    captureSeparateWindows(state);
  keepWithinLayoutLimits(state);
  return state;
}

OneWindowLayout SdlApp::currentOneWindowPart() const {
  OneWindowLayout part;
  for (const auto& deckWindow : deckWindows) {
    const DeckView& view = *deckWindow->view;
    part.playerSides.push_back(view.status.crossfaderAssign);
    part.playerFlags.push_back({view.showRemaining, view.cueLoadBox.checked});
  }
  part.mixerOpen = slot(Tool::mixer).shown();
  part.playlistOpen = slot(Tool::playlist).shown();
  part.beatsOpen = slot(Tool::beats).shown();
  part.fullscreen = fullscreen;
  // While full screen, what the window was before; otherwise what it is.
  part.maximized = maximizedBeforeFullscreen;
  part.windowWidth = windowedWidth;
  part.windowHeight = windowedHeight;
  if (oneWindow != nullptr && !fullscreen) {
    part.maximized = oneWindow->isMaximized();
    if (!part.maximized) {
      const Placement now = oneWindow->placement();
      part.windowWidth = now.w;
      part.windowHeight = now.h;
    }
  }
  part.paneRects = arrangement;
  // A deck added since the panes were last placed has no slot yet; the file has one per pane.
  if (part.paneRects) part.paneRects->players.resize(deckWindows.size());
  return part;
}

void SdlApp::captureSeparateWindows(LayoutState& state) const {
  state.players.clear();
  for (const auto& deckWindow : deckWindows) {
    const DeckView& view = *deckWindow->view;
    state.players.push_back({deckWindow->window->placement(), view.status.crossfaderAssign,
                             view.showRemaining, view.cueLoadBox.checked});
  }
  state.library = libraryWindow != nullptr ? libraryWindow->placement() : kNoLibraryWindow;
  state.mixer = capturedTool(slot(Tool::mixer));
  state.playlist = capturedTool(slot(Tool::playlist));
  state.beats = capturedTool(slot(Tool::beats));
}

// ---- loading, resetting, the next mode ----

// The loaded layout becomes the current layout file, rewritten from what was read; it takes
// effect now when it is for the running mode, else at the next start.
LibraryView::LayoutLoaded SdlApp::loadLayout(const std::filesystem::path& path) {
  if (layoutFile.empty()) return LibraryView::LayoutLoaded::Failed;
  auto read = readLayoutFile(path);
  if (!read) {
    logProblem(read.error());
    return LibraryView::LayoutLoaded::Failed;
  }
  if (auto saved = saveLayoutFile(layoutFile, *read); !saved) {
    logProblem(saved.error());
    return LibraryView::LayoutLoaded::Failed;
  }
  storedLayout = *read;
  nextWindowMode = read->mode;
  if (read->mode != windowMode) return LibraryView::LayoutLoaded::NextStart;
  queuedLayout = std::move(*read);
  return LibraryView::LayoutLoaded::Applied;
}

// The default arrangement of the windows; the decks' sides and display choices stay, and no
// file changes.
void SdlApp::resetLayout() {
  const LayoutState standard = defaultLayout();
  if (beatView) beatView->setVertical(standard.beatsVertical);
  if (windowMode == WindowMode::oneWindow) {
    const OneWindowLayout panes = defaultOneWindowLayout();
    requestTools(panes.mixerOpen, panes.playlistOpen, panes.beatsOpen);
    arrangement.reset();
    return;
  }
  const std::size_t placed = std::min(standard.players.size(), deckWindows.size());
  for (std::size_t i = 0; i < placed; ++i)
    deckWindows[i]->window->setPlacement(standard.players[i].rect);
  if (libraryWindow != nullptr) libraryWindow->setPlacement(standard.library);
  placeToolWindows(standard, false);
}

bool SdlApp::setNextWindowMode(WindowMode mode) {
  nextWindowMode = mode;
  if (layoutFile.empty()) return false;
  auto read = readLayoutFile(layoutFile);
  LayoutState state = read ? std::move(*read) : currentLayout();
  state.mode = mode;
  return saveLayoutFile(layoutFile, state).has_value();
}

}  // namespace zel::player_ui::sdl
