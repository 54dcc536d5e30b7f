#pragma once

#include <SDL.h>

#include <optional>

namespace zel::player_ui::sdl {

// The id of the window an event belongs to. SDL2 keeps it in a different field for each kind of
// event; none for an event that belongs to no window (a quit, a device, a joystick...).
std::optional<Uint32> eventWindowId(const SDL_Event& event);

}  // namespace zel::player_ui::sdl
