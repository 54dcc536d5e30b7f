// Sections: the loop and one frame; controller events and lights; the event pump.

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "core/api/controller_action.h"
#include "core/api/deck_lights.h"
#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/input/input_events.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Uint32 kFrameSleepMs = 16;                  // the pace without a vsync window
constexpr std::uint64_t kControllerRefreshMs = 1000;  // ports are listed again at most this often
constexpr std::uint64_t kBlinkPhaseMs = 250;          // lit, then dark, then lit...

Uint32 idOf(const AppWindow* window) { return SDL_GetWindowID(window->window.get()); }

// Where the mouse is over the window: SDL2's drops carry no point of their own.
Point dropPoint(const AppWindow& window) {
  int mouseX = 0;
  int mouseY = 0;
  SDL_GetGlobalMouseState(&mouseX, &mouseY);
  int windowX = 0;
  int windowY = 0;
  SDL_GetWindowPosition(window.window.get(), &windowX, &windowY);
  return Point{static_cast<float>(mouseX - windowX), static_cast<float>(mouseY - windowY)};
}

}  // namespace

// ---- the loop and one frame ----

void SdlApp::run() {
  while (step()) {
    // A window that renders with vsync paces the loop by its present.
    if (!anyWindowUsesVsync()) SDL_Delay(kFrameSleepMs);
  }
}

bool SdlApp::step() {
  bool running = true;
  pumpEvents(running);
  if (!running || quitRequested || (deckWindows.empty() && !libraryView)) return false;
  fileDialogs.deliverAnswer();
  if (library != nullptr) {
    const std::uint64_t revision = library->status().revision;
    if (revision != lastLibraryRevision) {
      lastLibraryRevision = revision;
      for (const auto& deckWindow : deckWindows)
        if (deckWindow->trackId != core::api::TrackId::none && !deckWindow->analysisShown)
          refreshDeckTrackInfo(*deckWindow);
    }
  }
  if (controllers) handleControllerEvents();
  if (windowMode == WindowMode::oneWindow) tilePanes();
  // The window with vsync last: its wait for the refresh ends the frame, after every window's
  // work, so the next frame starts on the refresh rather than the others' work coming after it.
  for (const auto& window : windows)
    if (!window->usesVsync) window->renderFrame();
  for (const auto& window : windows)
    if (window->usesVsync) window->renderFrame();
  takeLoadRequests();
  applyWindowRequests();
  return true;
}

bool SdlApp::anyWindowUsesVsync() const {
  return std::ranges::any_of(windows, [](const auto& window) { return window->usesVsync; });
}

bool SdlApp::anyDeckPlaying() const {
  return std::ranges::any_of(
      deckWindows, [](const auto& deckWindow) { return deckWindow->view->status.playing; });
}

AppWindow* SdlApp::windowForSdlWindow(Uint32 windowId) const {
  for (const auto& window : windows)
    if (idOf(window.get()) == windowId) return window.get();
  return nullptr;
}

// ---- controller events and lights ----

void SdlApp::handleControllerEvents() {
  const std::uint64_t now = millis();
  if (now - lastControllerRefresh >= kControllerRefreshMs) {
    lastControllerRefresh = now;
    logProblems(controllers->refresh());
  }
  for (const core::api::ControllerEvent& event : controllers->takeEvents()) {
    using core::api::ControllerAction;
    if (event.deck) {
      // The index counts the decks in the order their windows opened; one past them names a
      // deck that is gone (or never was), and only deck actions have a deck to act on.
      if (*event.deck < deckWindows.size() && core::api::actsOnDeck(event.action))
        deckWindows[*event.deck]->view->applyControllerAction(event);
      continue;
    }
    if (event.action == ControllerAction::mixerCrossfader && mixerView)
      mixerView->setCrossfader(event.value);
    else if (event.action == ControllerAction::libraryMove && libraryView)
      libraryView->list.moveSelection(event.delta);
  }
  const bool blinkOn = (millis() / kBlinkPhaseMs) % 2 == 0;
  std::vector<core::api::DeckLights> lights;
  lights.reserve(deckWindows.size());
  for (const auto& deckWindow : deckWindows) lights.push_back(deckWindow->view->ledStates(blinkOn));
  controllers->updateLights(lights);
}

// ---- the event pump ----

void SdlApp::pumpEvents(bool& running) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      if (!anyDeckPlaying()) running = false;
      continue;
    }
    // The renderers' textures lost what they held: every window draws its face again.
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
      for (const auto& window : windows) window->dropFace();
      continue;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      if (handleWindowClose(event.window.windowID) && !anyDeckPlaying()) running = false;
      continue;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        (event.key.keysym.mod & KMOD_CTRL) != 0) {
      if (event.key.keysym.sym == SDLK_n) {
        ++newDeckRequests;
        continue;
      }
      if (event.key.keysym.sym == SDLK_f && windowMode == WindowMode::oneWindow) {
        setFullscreen(!fullscreen);
        continue;
      }
    }
    const std::optional<Uint32> windowId = mouseHold.route(event);
    AppWindow* window = windowId ? windowForSdlWindow(*windowId) : nullptr;
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
      // SDL hands the text over; it is ours to free.
      if (event.drop.file == nullptr) continue;
      const std::filesystem::path path(event.drop.file);
      SDL_free(event.drop.file);
      if (event.type == SDL_DROPFILE && windowId)
        dropFile(*windowId, path, window ? std::optional(dropPoint(*window)) : std::nullopt);
      continue;
    }
    if (window == nullptr) continue;  // a window that closed, or none of ours
    if (const auto typed = typedCharacter(event); typed && redirectTyping(*window, *typed))
      continue;
    window->handleEvent(event);
  }
}

bool SdlApp::handleWindowClose(Uint32 windowId) {
  if (oneWindow != nullptr && idOf(oneWindow) == windowId) return true;
  if (DeckWindow* deckWindow = deckWindowForSdlWindow(windowId)) {
    closeDeckWindow(deckWindow->deck);
    return false;
  }
  for (const Tool tool : {Tool::playlist, Tool::mixer, Tool::beats}) {
    const ToolSlot& s = slot(tool);
    if (s.window != nullptr && idOf(s.window) == windowId) {
      closeTool(tool);
      return false;
    }
  }
  // Only the library's window asks to quit. A request for a window that is gone (closed earlier
  // in the same frame, or a stale event) is no request at all.
  return libraryWindow != nullptr && idOf(libraryWindow) == windowId;
}

bool SdlApp::redirectTyping(AppWindow& window, const std::string& text) {
  if (dialogOpen() || !libraryView) return false;
  if (oneWindow != nullptr && oneWindow->host.arranging) return false;
  if (window.host.wantsTextInput()) return false;
  AppWindow* target = oneWindow != nullptr ? oneWindow : libraryWindow;
  if (target == nullptr) return false;
  libraryView->typeIntoSearch(text);
  View* libraryFace = libraryPane ? static_cast<View*>(libraryPane.get()) : libraryView.get();
  if (target->host.contains(libraryFace)) target->host.focused = libraryFace;
  if (target != &window) SDL_RaiseWindow(target->window.get());
  target->updateTextInput();
  return true;
}

}  // namespace zel::player_ui::sdl
