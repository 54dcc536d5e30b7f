// Deck windows and deck panes: opening and closing them with their decks, vsync, titles.

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/layout/layout_format.h"
#include "player_ui/sdl/app/window_titles.h"
#include "player_ui/sdl/toolkit/text/time_texts.h"

namespace zel::player_ui::sdl {
namespace {

// The size a separate deck window is opened with; a pane in the one window does not use it.
constexpr std::int32_t kDeckWidth = 380;
constexpr std::int32_t kDeckHeight = 514;

}  // namespace

// Builds the whole record first and adds it to deckWindows as the last step, so a failed open
// leaves the lists as they were and frees the view with the record. The deck itself stays in the
// core then; removing it is left to the caller.
bool SdlApp::openDeckWindow(core::api::DeckId deck, std::optional<Placement> placement) {
  core::api::TripleBuffer<core::api::DeckStatus>* status = core.deckStatus(deck);
  if (status == nullptr) return false;
  auto record = std::make_unique<DeckWindow>();
  record->deck = deck;
  // The number is spent even when the window then fails to open: numbers are never given twice.
  record->number = ++deckNumberCounter;
  record->view =
      std::make_unique<DeckView>(deck, *core.commandRing(), *status, translator, steadyClock());
  // Holds the deck's id rather than the record and looks it up at each call, so a cue for a deck
  // without a record, or for a track that is not from the library, is stored nowhere.
  record->view->cueChangedAction = [this, deck](std::uint64_t sourceSerial, double seconds) {
    const DeckWindow* held = deckWindowOf(deck);
    const core::api::TrackId trackId =
        held != nullptr ? held->trackIdOf(sourceSerial) : core::api::TrackId::none;
    if (library != nullptr && trackId != core::api::TrackId::none)
      library->setCuePoint(trackId, seconds);
  };

  if (windowMode == WindowMode::oneWindow) {
    if (oneWindow == nullptr) return false;
    const std::int32_t number = record->number;
    // The title is made at each call, so it follows the translator's language. The close request
    // is only queued: closing here would destroy the pane while its own callback runs.
    record->pane = std::make_unique<PaneFrame>(
        record->view.get(), [this, number] { return stripTitlePrefix(deckTitle(number)); },
        [this, deck] { queuedDeckCloses.push_back(deck); });
    oneWindow->host.addView(record->pane.get(), std::nullopt, false);
    record->window = oneWindow;
    deckWindows.push_back(std::move(record));
    return true;
  }

  // Vsync is asked for only when no open window has it: each such present waits for the refresh,
  // so a second one could hold up the frame again.
  const WindowOptions options{deckTitle(record->number), kDeckWidth, kDeckHeight,
                              !anyWindowUsesVsync(), false, false, minLayoutExtent};
  auto window = AppWindow::open(options, record->view.get(), fontPath);
  if (!window) {
    logProblem("cannot open a deck window: " + window.error());
    return false;
  }
  // The new record is not in the list yet, so back() is the deck added before this one. A first
  // deck without a placement stays where it was opened.
  if (placement)
    (*window)->setPlacement(*placement);
  else if (!deckWindows.empty())
    (*window)->cascadeFrom(*deckWindows.back()->window);
  record->window = window->get();
  windows.push_back(std::move(*window));
  deckWindows.push_back(std::move(record));
  return true;
}

// The deck must exist in the core first, since its view reads the core's status for it. If no
// window or pane can be made, the deck is taken out again.
void SdlApp::addDeckAt(std::optional<Placement> placement) {
  const core::api::DeckId deck = core.addDeck();
  if (openDeckWindow(deck, placement)) return;
  if (auto removed = core.removeDeck(deck); !removed) logProblem(removed.error());
}

void SdlApp::closeDeckWindow(core::api::DeckId deck) {
  const auto it = std::ranges::find(deckWindows, deck, [](const auto& w) { return w->deck; });
  if (it == deckWindows.end()) return;
  // A playing deck stays; the request is dropped, not kept for later.
  if ((*it)->view->status.playing) return;
  if (windowMode == WindowMode::oneWindow) {
    // The arrangement's players match deckWindows by index, so both lose the same entry: closing
    // index 1 of three decks moves the third to index 1 in each.
    const auto index = static_cast<std::size_t>(it - deckWindows.begin());
    if (arrangement && index < arrangement->players.size())
      arrangement->players.erase(arrangement->players.begin() + static_cast<std::ptrdiff_t>(index));
    // The host refers to the pane that the record owns, so it must let go before the erase
    // destroys it.
    if (oneWindow != nullptr) oneWindow->host.removeView((*it)->pane.get());
    deckWindows.erase(it);
  } else {
    // The window goes before the view it shows.
    removeWindow((*it)->window);
    deckWindows.erase(it);
  }
  // After the view: a deck's status must not be read once the deck is removed.
  if (auto removed = core.removeDeck(deck); !removed) logProblem(removed.error());
  // The closed window may have been the one with vsync. The first remaining deck window takes it
  // over, or the loop would fall back to its fixed sleep.
  if (windowMode == WindowMode::separate && !anyWindowUsesVsync() && !deckWindows.empty())
    deckWindows.front()->window->setVsync(true);
}

// Erasing destroys the window, so a pointer still held to it dangles afterwards. A window not in
// the list is ignored.
void SdlApp::removeWindow(AppWindow* window) {
  const auto it = std::ranges::find(windows, window, &std::unique_ptr<AppWindow>::get);
  if (it != windows.end()) windows.erase(it);
}

std::string SdlApp::deckTitle(std::int32_t number) const {
  return translator.tr("window.deck", {textArg("number", deckNumberLabel(number))});
}

// The one window is skipped here, as its panes ask for their deck titles through a callback.
void SdlApp::retitleWindows() {
  for (const auto& deckWindow : deckWindows)
    if (deckWindow->window != nullptr && deckWindow->window != oneWindow)
      SDL_SetWindowTitle(deckWindow->window->window.get(), deckTitle(deckWindow->number).c_str());
  if (libraryWindow != nullptr)
    SDL_SetWindowTitle(libraryWindow->window.get(), translator.tr("window.library").c_str());
  for (const ToolSlot& tool : tools)
    if (tool.window != nullptr)
      SDL_SetWindowTitle(tool.window->window.get(), translator.tr(tool.titleKey).c_str());
}

// In the one window every record shares the same window, so this would give the first deck;
// handleWindowClose tests for that window beforehand.
DeckWindow* SdlApp::deckWindowForSdlWindow(Uint32 windowId) {
  for (const auto& deckWindow : deckWindows)
    if (deckWindow->window != nullptr &&
        SDL_GetWindowID(deckWindow->window->window.get()) == windowId)
      return deckWindow.get();
  return nullptr;
}

DeckWindow* SdlApp::deckWindowOf(core::api::DeckId deck) {
  for (const auto& deckWindow : deckWindows)
    if (deckWindow->deck == deck) return deckWindow.get();
  return nullptr;
}

}  // namespace zel::player_ui::sdl
