// The view host's arranging mode: the pointer, the keys and the overlay while the user arranges
// the panes. Moving and resizing panes by hand is not there yet: while arranging, pointer input
// and keys reach no view and nothing is drawn over the panes.

#include "player_ui/sdl/windows/view_host.h"

namespace zel::player_ui::sdl {

void ViewHost::arrangePointer(const PointerEvent&) {}

void ViewHost::arrangeKey(const KeyInput*) {}

void ViewHost::drawArrangeOverlay(Canvas&) {}

}  // namespace zel::player_ui::sdl
