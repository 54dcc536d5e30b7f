// Window layouts: the default one, the mode of the next start, and (still to come) applying a
// loaded layout to the running windows, capturing them for saving, and resetting them.

#include "player_ui/sdl/app/display_bounds.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/layout/default_arrangement.h"
#include "player_ui/sdl/layout/layout_file.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Placement kFallbackDisplay{0, 0, 1920, 1080};

}  // namespace

LayoutState SdlApp::defaultLayout() const {
  const Placement display = primaryUsableBounds().value_or(kFallbackDisplay);
  const ToolSlot& mixer = slot(Tool::mixer);
  ArrangementSizes sizes;
  if (mixer.width > 0) sizes.mixerWidth = mixer.width;
  if (mixer.height > 0) sizes.mixerHeight = mixer.height;
  return defaultWindowArrangement(display, sizes);
}

bool SdlApp::setNextWindowMode(WindowMode mode) {
  nextWindowMode = mode;
  if (layoutFile.empty()) return false;
  auto read = readLayoutFile(layoutFile);
  LayoutState state = read ? std::move(*read) : currentLayout();
  state.mode = mode;
  return saveLayoutFile(layoutFile, state).has_value();
}

// Not built yet: a loaded layout changes nothing on screen.
void SdlApp::applyLayout(const LayoutState&) {}

// Not built yet: the stored layout with the next start's mode and the beat view's orientation,
// without the running decks, tools and windows.
LayoutState SdlApp::currentLayout() const {
  LayoutState state = storedLayout.value_or(LayoutState{});
  state.mode = nextWindowMode;
  if (beatView) state.beatsVertical = beatView->vertical;
  return state;
}

// Not built yet: loading is refused.
LibraryView::LayoutLoaded SdlApp::loadLayout(const std::filesystem::path&) {
  return LibraryView::LayoutLoaded::Failed;
}

// Not built yet: nothing is reset.
void SdlApp::resetLayout() {}

}  // namespace zel::player_ui::sdl
