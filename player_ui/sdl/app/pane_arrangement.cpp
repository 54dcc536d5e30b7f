// The panes of the one window: tiled from their number and sizes, or placed where the user
// arranged them, and the arranging mode in which the user moves them.

#include "player_ui/sdl/app/sdl_app.h"

namespace zel::player_ui::sdl {

void SdlApp::tilePanes() {
  if (oneWindow == nullptr) return;
  oneWindow->host.arrangeArea = oneWindow->contentRect();
}

void SdlApp::placeArrangedPanes() {}

void SdlApp::storeArrangedRect(const View&, const Rect&) {}

void SdlApp::startArranging() {}

}  // namespace zel::player_ui::sdl
