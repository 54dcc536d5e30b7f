/*
 * Maps an SDL event to its window id, so that the event pump can find the window to hand it to.
 */
#include "player_ui/sdl/app/event_window.h"

namespace zel::player_ui::sdl {

std::optional<Uint32> eventWindowId(const SDL_Event& event) {
  // SDL_Event is a union: the type must pick the member, or the bytes of another event would be
  // read as an id.
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return event.tfinger.windowID;
    // Only the id is read here; the dropped text stays for pumpEvents to free.
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      return event.drop.windowID;
    case SDL_USEREVENT:
      return event.user.windowID;
    default:
      return std::nullopt;
  }
}

}  // namespace zel::player_ui::sdl
