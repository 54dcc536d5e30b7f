#pragma once

#include <cstdint>
#include <string>

namespace zel::player_ui::sdl {

// One entry of a menu-bar menu or of a context menu. The context menu shows only the label and
// whether the entry is enabled.
struct MenuItem {
  std::int32_t id = 0;           // chosen by the view; what the chosen latch holds
  std::string label;             // UTF-8, already translated
  bool enabled = true;           // a disabled entry is drawn as a hint and cannot be chosen
  bool checked = false;          // the menu bar draws a check mark before it
  std::string shortcut;          // a key hint at the far end ("Ctrl+N"); empty for none
  bool separatorBefore = false;  // the menu bar draws a line above it, never above the first

  bool operator==(const MenuItem&) const = default;
};

}  // namespace zel::player_ui::sdl
