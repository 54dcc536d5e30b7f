// The panes of the one window: tiled from their number and sizes, or placed where the user
// arranged them, and the arranging mode in which the user moves them.

#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/windows/pane_tiling.h"

namespace zel::player_ui::sdl {

OneWindowPanes SdlApp::oneWindowPanes() const {
  OneWindowPanes panes;
  panes.players.reserve(deckWindows.size());
  for (const auto& deckWindow : deckWindows) panes.players.push_back(deckWindow->pane.get());
  panes.library = libraryPane.get();
  panes.mixer = paneOf(Tool::mixer);
  panes.playlist = paneOf(Tool::playlist);
  panes.beats = paneOf(Tool::beats);
  panes.beatsVertical = beatView && beatView->vertical;
  return panes;
}

void SdlApp::tilePanes() {
  if (oneWindow == nullptr) return;
  tileOneWindow(oneWindow->host, oneWindow->contentRect(), arrangement, oneWindowPanes());
}

void SdlApp::placeArrangedPanes() {
  if (oneWindow == nullptr || !arrangement) return;
  placeArrangement(*arrangement, oneWindow->contentRect(), oneWindowPanes(), oneWindow->host);
}

void SdlApp::storeArrangedRect(const View& pane, const Rect& rect) {
  if (oneWindow == nullptr) return;
  storeArrangementRect(arrangement, oneWindow->contentRect(), oneWindowPanes(), oneWindow->host,
                       pane, rect);
}

void SdlApp::startArranging() {
  if (oneWindow == nullptr) return;
  oneWindow->host.startArranging(ArrangeCallbacks{
      [this](const View& pane, const Rect& rect) { storeArrangedRect(pane, rect); },
      [this] { oneWindow->host.stopArranging(); },
      [this] { return translator.tr("layout.done"); },
  });
}

}  // namespace zel::player_ui::sdl
