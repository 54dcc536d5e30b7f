#pragma once

#include <SDL.h>

#include <optional>

namespace zel::player_ui::sdl {

// The window that holds the left mouse button, from its press to its release. SDL2 on X11 may
// give a held button's moves and its release to another of the program's windows, in that
// window's coordinates (without a window manager, every press does so), or to no window at all
// once the pointer has left: the window of the press must get them all the same, or a held
// control (a hold or cue button, a fader, a waveform drag) would never be let go. While the
// button is held, SDL's mouse capture keeps its events coming from outside every window.
// UI thread only.
class MouseHold {
 public:
  // The window the event belongs to: for a move or the release of the held left button, the
  // window of its press, with the event's point turned into that window's coordinates; for
  // every other event its own window (eventWindowId). A press of the left button starts the
  // hold and the capture, its release ends them; so does a move with the button up, which
  // then stands in for the release that went missing.
  std::optional<Uint32> route(SDL_Event& event);

  // The window of the press, while the left button is held.
  std::optional<Uint32> holder;
};

}  // namespace zel::player_ui::sdl
