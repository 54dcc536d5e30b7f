#pragma once

#include "player_ui/sdl/input/key_input.h"
#include "player_ui/sdl/toolkit/widgets/text_field.h"

namespace zel::player_ui::sdl {

// Hands a view's key input to one of its text fields: typed text and editing keys reach the
// field, a deck shortcut or a null input changes nothing. Returns whether the text changed.
bool applyKeyToField(TextField& field, const KeyInput* key);

}  // namespace zel::player_ui::sdl
