#include "player_ui/sdl/app/mouse_hold.h"

#include "player_ui/sdl/app/event_window.h"

namespace zel::player_ui::sdl {
namespace {

bool isLeftButton(const SDL_Event& event) {
  return event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID;
}

// Screen coordinates of a window's content; none for a window that is gone (or never was).
std::optional<SDL_Point> windowOrigin(Uint32 windowId) {
  SDL_Window* const window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) return std::nullopt;
  SDL_Point origin{};
  SDL_GetWindowPosition(window, &origin.x, &origin.y);
  return origin;
}

// Moves a point given in the coordinates of window `from` into those of window `to`. A point of
// no window is where the mouse is on the screen now.
void moveInto(Sint32& x, Sint32& y, Uint32 from, Uint32 to) {
  const std::optional<SDL_Point> target = windowOrigin(to);
  if (!target) return;
  SDL_Point screen{};
  if (const std::optional<SDL_Point> source = windowOrigin(from)) {
    screen = SDL_Point{x + source->x, y + source->y};
  } else {
    SDL_GetGlobalMouseState(&screen.x, &screen.y);
  }
  x = screen.x - target->x;
  y = screen.y - target->y;
}

// A move with the left button up while it is held: its release went missing on the way. The
// move stands in for it, so the press ends there as the release would have ended it.
SDL_Event releaseAt(const SDL_MouseMotionEvent& motion) {
  SDL_Event release{};
  release.type = SDL_MOUSEBUTTONUP;
  release.button.timestamp = motion.timestamp;
  release.button.windowID = motion.windowID;
  release.button.which = motion.which;
  release.button.button = SDL_BUTTON_LEFT;
  release.button.state = SDL_RELEASED;
  release.button.clicks = 1;
  release.button.x = motion.x;
  release.button.y = motion.y;
  return release;
}

}  // namespace

std::optional<Uint32> MouseHold::route(SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONDOWN && isLeftButton(event) && event.button.windowID != 0) {
    holder = event.button.windowID;
    SDL_CaptureMouse(SDL_TRUE);
    return holder;
  }
  if (!holder) return eventWindowId(event);
  if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID &&
      (event.motion.state & SDL_BUTTON_LMASK) == 0)
    event = releaseAt(event.motion);
  if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID) {
    if (event.motion.windowID != *holder) {
      moveInto(event.motion.x, event.motion.y, event.motion.windowID, *holder);
      event.motion.windowID = *holder;
    }
    return holder;
  }
  if (event.type == SDL_MOUSEBUTTONUP && isLeftButton(event)) {
    const Uint32 window = *holder;
    if (event.button.windowID != window) {
      moveInto(event.button.x, event.button.y, event.button.windowID, window);
      event.button.windowID = window;
    }
    holder.reset();
    SDL_CaptureMouse(SDL_FALSE);
    return window;
  }
  return eventWindowId(event);
}

}  // namespace zel::player_ui::sdl
