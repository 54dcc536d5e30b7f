#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "player_ui/sdl/windows/app_window.h"
#include "player_ui/sdl/windows/pane_frame.h"
#include "player_ui/sdl/windows/placement.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// What a tool is asked to do at the end of the frame.
enum class ToolRequest : std::uint8_t { none = 0, open = 1, close = 2 };

// The application's record of one tool (playlist, mixer or beats). A tool is hidden, shown in a
// window of its own, or shown as a pane of the one window; hidden, it keeps its view, the place
// its window had and its pane frame.
struct ToolSlot {
  View* view = nullptr;         // owned by the application; none for the playlist without a library
  AppWindow* window = nullptr;  // while shown in a window of its own
  std::string_view titleKey;
  std::int32_t width = 0;  // the window's default size
  std::int32_t height = 0;
  ToolRequest request = ToolRequest::none;
  std::optional<Placement> placement;  // where the window opens next: from the layout, or as closed
  std::unique_ptr<PaneFrame> pane;     // made at the first showing in the one window, then kept
  bool paneShown = false;

  bool shown() const { return window != nullptr || paneShown; }
};

}  // namespace zel::player_ui::sdl
