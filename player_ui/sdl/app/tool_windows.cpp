// Tool windows and panes, the one window with its full screen, and fitting placements to the
// displays.

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/display_bounds.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/app/window_titles.h"
#include "player_ui/sdl/layout/clamp_to_display.h"
#include "player_ui/sdl/layout/layout_format.h"

namespace zel::player_ui::sdl {
namespace {

constexpr std::int32_t kOneWindowWidth = 1047;
constexpr std::int32_t kOneWindowHeight = 927;
constexpr const char* kOneWindowTitle = "Zelmora";

}  // namespace

// ---- tools ----

void SdlApp::openTool(Tool tool) {
  ToolSlot& s = slot(tool);
  if (s.view == nullptr || s.shown()) return;
  if (windowMode == WindowMode::oneWindow) {
    if (oneWindow == nullptr) return;
    if (!s.pane) {
      const std::string_view key = s.titleKey;
      s.pane = std::make_unique<PaneFrame>(
          s.view, [this, key] { return stripTitlePrefix(translator.tr(key)); },
          [this, tool] { slot(tool).request = ToolRequest::close; });
    }
    oneWindow->host.addView(s.pane.get(), std::nullopt, false);
    s.paneShown = true;
    return;
  }
  // Vertical lanes stand side by side: the beat window turns with them.
  const bool turned = tool == Tool::beats && beatView && beatView->vertical;
  const std::int32_t width = turned ? s.height : s.width;
  const std::int32_t height = turned ? s.width : s.height;
  const WindowOptions options{
      translator.tr(s.titleKey), width, height, false, false, false, minLayoutExtent};
  auto window = AppWindow::open(options, s.view, fontPath);
  if (!window) {
    logProblem("cannot open a window: " + window.error());
    return;
  }
  if (s.placement)
    (*window)->setPlacement(*s.placement);
  else if (libraryWindow != nullptr)
    (*window)->placeRightOf(*libraryWindow);
  s.window = window->get();
  windows.push_back(std::move(*window));
}

void SdlApp::closeTool(Tool tool) {
  ToolSlot& s = slot(tool);
  if (s.paneShown) {
    if (oneWindow != nullptr) oneWindow->host.removeView(s.pane.get());
    s.paneShown = false;
    return;
  }
  if (s.window == nullptr) return;
  // Read while the window still exists, so that the next opening returns to the same place.
  s.placement = s.window->placement();
  AppWindow* window = std::exchange(s.window, nullptr);
  removeWindow(window);
}

void SdlApp::requestTool(Tool tool, bool open) {
  // One request is held per tool, so the last one in a frame wins: open followed by close leaves
  // close.
  slot(tool).request = open ? ToolRequest::open : ToolRequest::close;
}

// Null until the tool is first shown in the one window, but still set after closing, so it does
// not tell whether the pane is shown.
View* SdlApp::paneOf(Tool tool) const { return slot(tool).pane.get(); }

// ---- the one window ----

bool SdlApp::openOneWindow(const OneWindowLayout& part) {
  const bool sizeStored = part.windowWidth > 0 && part.windowHeight > 0;
  auto [width, height] =
      sizeStored ? std::pair{part.windowWidth, part.windowHeight} : defaultOneWindowSize();
  WindowOptions options{kOneWindowTitle, width, height, true, part.fullscreen,
                        part.maximized && !part.fullscreen, minLayoutExtent};
  auto window = AppWindow::create(options, fontPath);
  // A stored size the system cannot open (a layout from another machine, a file edited by
  // hand) must not keep the program from starting: the window opens at its default size.
  if (!window && sizeStored) {
    logProblem("cannot open the window at " + std::to_string(width) + " x " +
               std::to_string(height) + ", opening it at the default size: " + window.error());
    std::tie(width, height) = defaultOneWindowSize();
    options.width = width;
    options.height = height;
    window = AppWindow::create(options, fontPath);
  }
  if (!window) {
    logProblem("cannot open the window: " + window.error());
    return false;
  }
  maximizedBeforeFullscreen = part.maximized;
  windowedWidth = width;
  windowedHeight = height;
  oneWindow = window->get();
  fullscreen = part.fullscreen;
  windows.push_back(std::move(*window));
  return true;
}

std::pair<std::int32_t, std::int32_t> SdlApp::defaultOneWindowSize() const {
  std::int32_t width = kOneWindowWidth;
  std::int32_t height = kOneWindowHeight;
  if (const auto usable = primaryUsableBounds()) {
    // A display lower than the default window (a laptop's) gives it its whole width: there
    // the panes put the library beside the decks, which needs the room.
    width = usable->h < height ? usable->w : std::min(width, usable->w);
    height = std::min(height, usable->h);
  }
  return {width, height};
}

void SdlApp::setFullscreen(bool on) {
  if (windowMode != WindowMode::oneWindow || oneWindow == nullptr) return;
  // Only the change into full screen records the window; recording on a repeated call would
  // overwrite the remembered state with that of the full-screen window.
  if (on && !fullscreen) {
    // What the window was is what it goes back to, and what a layout saved meanwhile records.
    maximizedBeforeFullscreen = oneWindow->isMaximized();
    // A maximized window leaves the earlier windowed size untouched.
    if (!maximizedBeforeFullscreen) {
      const Placement p = oneWindow->placement();
      windowedWidth = p.w;
      windowedHeight = p.h;
    }
    fullscreen = true;
    oneWindow->setFullscreen(true);
    return;
  }
  fullscreen = on;
  oneWindow->setFullscreen(on);
  if (!on && maximizedBeforeFullscreen) oneWindow->maximize();
}

// ---- displays ----

Placement SdlApp::fitToDisplay(const Placement& p) const {
  // The centre picks the display: x 1900 with width 400 gives 2100, which lies on a second display
  // starting at 1920.
  const int centreX = p.x + p.w / 2;
  const int centreY = p.y + p.h / 2;
  // A centre outside every display falls back to display 0; without usable bounds the placement is
  // returned unchanged.
  const int display = displayAt(centreX, centreY).value_or(0);
  if (const auto usable = usableBounds(display)) return clampToDisplay(p, *usable);
  return p;
}

}  // namespace zel::player_ui::sdl
