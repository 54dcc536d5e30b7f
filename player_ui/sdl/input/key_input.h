#pragma once

// What a key gives a view: typed text, an editing key or a player shortcut. Views and text
// widgets receive it as a pointer to a constant KeyInput, which may be null.

#include <string>
#include <variant>

#include "player_ui/sdl/input/deck_shortcut.h"
#include "player_ui/sdl/toolkit/widgets/edit_command.h"

namespace zel::player_ui::sdl {

// The alternatives in this order of index: 0 typed UTF-8 text (one text-input event's text, may
// hold several characters), 1 an editing command, 2 a deck shortcut.
using KeyInput = std::variant<std::string, EditCommand, DeckShortcut>;

}  // namespace zel::player_ui::sdl
