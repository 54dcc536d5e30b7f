#pragma once

// Raw SDL events of one window turned into the records the screens work with: pointer events
// (the mouse and every finger alike), key inputs, wheel steps, right clicks, and the printable
// character of a key for the event pump. The window tries them in this order for each event:
// pointer, key, wheel, right click; the first that gives a result is handed to its view host.
// UI thread only. Apart from the held-cue flag the caller passes in, nothing keeps state: each
// function looks at one event and the current modifier state.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "player_ui/sdl/input/deck_shortcut.h"
#include "player_ui/sdl/input/key_input.h"
#include "player_ui/sdl/input/pointer_event.h"
#include "player_ui/sdl/input/wheel_input.h"
#include "player_ui/sdl/toolkit/draw/point.h"

namespace zel::player_ui::sdl {

// Mouse motion, the left button and fingers. The window's logical size places the fingers, whose
// positions SDL gives as fractions of the window.
std::optional<PointerEvent> pointerEventFromEvent(const SDL_Event& event, float windowWidth,
                                                  float windowHeight);
// The left mouse button only; mouse events that SDL made from a touch are left to the finger.
std::optional<PointerEvent> mouseButtonPointerEvent(const SDL_Event& event, PointerPhase phase);
// A finger; touch events that SDL made from the mouse are left to the mouse.
std::optional<PointerEvent> touchPointerEvent(const SDL_Event& event, PointerPhase phase,
                                              float windowWidth, float windowHeight);

// Typed text, an editing key or a player shortcut.
//
// cueKeyHeld belongs to the caller (the window), one per keyboard: it is set when a Left Alt+C
// press made a Cue shortcut and cleared by the next release of C, which then gives Cue released
// whatever modifiers are held. Without it, letting go of Alt before C would leave the deck's cue
// held and the track playing from the cue point.
std::optional<KeyInput> keyInputFromEvent(const SDL_Event& event, bool& cueKeyHeld);
// A Left Alt shortcut of a player, from a key press (pressed) or release; see keyInputFromEvent
// for cueKeyHeld.
std::optional<DeckShortcut> deckShortcutFromKey(const SDL_Event& event, bool pressed,
                                                bool& cueKeyHeld);

// The printable character of a key pressed without Ctrl, Alt or GUI, as one UTF-8 character:
// lets the event pump send typing to the library's search field while no text field has the
// focus. Space and control characters never count.
std::optional<std::string> typedCharacter(const SDL_Event& event);

// A press of the right mouse button, where it happened.
std::optional<Point> rightClickFromEvent(const SDL_Event& event);

// A vertical wheel step, positive when turned away from the user whatever the system's
// scrolling direction.
std::optional<WheelInput> wheelEventFromEvent(const SDL_Event& event);

// The UTF-8 bytes of a code point; empty for one that UTF-8 cannot carry (a surrogate, or
// beyond U+10FFFF), which every later UTF-8 check would refuse.
std::string encodeUtf8(std::uint32_t codePoint);

}  // namespace zel::player_ui::sdl
