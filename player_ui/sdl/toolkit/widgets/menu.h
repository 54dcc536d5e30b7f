#pragma once

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/menu_item.h"

namespace zel::player_ui::sdl {

// One title of a menu bar and the entries of its menu.
struct Menu {
  std::string title;  // UTF-8, already translated
  std::vector<MenuItem> items;

  bool operator==(const Menu&) const = default;
};

}  // namespace zel::player_ui::sdl
