/*
 * Each builder starts from a zeroed SDL_Event and fills in the fields a handler is expected to
 * read, leaving others such as the timestamp and window ID at zero. Events are returned by value
 * and not pushed to SDL's queue, so the test decides where they go.
 */
#pragma once

// SDL events built by hand as SDL would deliver them, for tests that feed a window or the input
// conversion: keys, typed text, the mouse, fingers and the wheel.

#include <SDL.h>

#include <string>

namespace zel::test {

// Types other than SDL_KEYDOWN count as released. The scancode stays 0, so only code that reads
// the key symbol sees which key it is.
inline SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}
inline SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return keyEvent(SDL_KEYDOWN, sym, mod);
}
inline SDL_Event keyRepeat(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return keyEvent(SDL_KEYDOWN, sym, mod, true);
}
inline SDL_Event keyUp(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return keyEvent(SDL_KEYUP, sym, mod);
}

inline SDL_Event textInput(const std::string& text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // string::copy adds no terminator; the zeroed event supplies it, as the last byte is left free.
  // Longer text is cut at that byte count, possibly inside a UTF-8 character.
  text.copy(event.text.text, sizeof event.text.text - 1);
  return event;
}

inline SDL_Event mouseMotion(int x, int y, Uint32 which = 0, Uint32 buttons = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  // A mask of held buttons, as made by SDL_BUTTON(), not a button number. The relative motion
  // stays 0.
  event.motion.state = buttons;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

inline SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.which = which;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// SDL gives finger positions as fractions of the window, so 0.5, 0.5 is the middle and not a
// pixel.
inline SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = touch;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.pressure = 1;
  return event;
}

inline SDL_Event wheel(float preciseY, Uint32 direction, int mouseX, int mouseY,
                       float preciseX = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  // The cast drops the fraction towards zero: 0.5 gives y = 0 and -1.75 gives -1, so small scrolls
  // show only in the precise fields.
  event.wheel.y = static_cast<Sint32>(preciseY);
  event.wheel.x = static_cast<Sint32>(preciseX);
  event.wheel.preciseY = preciseY;
  event.wheel.preciseX = preciseX;
  // Passed on as a flag; a flipped direction does not change the sign of the amounts above.
  event.wheel.direction = direction;
  event.wheel.mouseX = mouseX;
  event.wheel.mouseY = mouseY;
  return event;
}

}  // namespace zel::test
