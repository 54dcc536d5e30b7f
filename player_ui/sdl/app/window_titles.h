#pragma once

#include <string>
#include <string_view>

namespace zel::player_ui::sdl {

// A window title without the program's name in front ("zel - "): window titles carry it in
// their translations, pane titles inside the one window show them without it.
std::string stripTitlePrefix(std::string_view title);

}  // namespace zel::player_ui::sdl
