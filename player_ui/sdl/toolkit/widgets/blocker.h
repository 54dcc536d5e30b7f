#pragma once

#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// Laid by a modal dialog over the whole window before its own widgets: presses outside the
// dialog's widgets reach it and do nothing.
class Blocker : public Widget {};

}  // namespace zel::player_ui::sdl
