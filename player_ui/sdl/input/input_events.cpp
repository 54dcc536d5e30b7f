#include "player_ui/sdl/input/input_events.h"

#include <locale.h>
#include <utf8cpp/utf8.h>

#include <cwctype>
#include <iterator>

namespace zel::player_ui::sdl {
namespace {

// The player shortcuts are made with Left Alt alone: any Ctrl, the other Alt, GUI or Mode
// spoils them. Shift and the lock keys may be on.
constexpr Uint16 kShortcutMask = KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE;
// A typed character is a key pressed without Ctrl, Alt or GUI.
constexpr Uint16 kNotTypingMask = KMOD_CTRL | KMOD_ALT | KMOD_GUI;

constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

bool isTouchMadeMouse(Uint32 mouseId) { return mouseId == SDL_TOUCH_MOUSEID; }

// Case mapping for every script a keyboard layout may put on a key, not only ASCII: the C.UTF-8
// locale has the Unicode tables whatever locale the program runs in. Null when the system lacks
// it; then only ASCII letters change case.
locale_t unicodeCase() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

std::uint32_t upperCase(std::uint32_t c) {
  if (const locale_t locale = unicodeCase())
    return static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(c), locale));
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

std::uint32_t lowerCase(std::uint32_t c) {
  if (const locale_t locale = unicodeCase())
    return static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(c), locale));
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool hasCase(std::uint32_t c) { return upperCase(c) != c || lowerCase(c) != c; }

// The key's character under the current layout and modifiers. SDL2 gives the layout's
// character of the key without modifiers (the event's keycode, which is what
// SDL_GetKeyFromScancode returns for its scancode), so Shift and Caps Lock are applied here:
// either of them gives a letter's upper case. What Shift gives on a key without case depends on
// the layout in a way SDL2 does not tell; such a key gives nothing rather than a wrong character
// (the text-input events carry it once the search field has the focus).
std::optional<std::uint32_t> layoutCharacter(const SDL_Keysym& key) {
  const auto base = static_cast<std::uint32_t>(key.sym);
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  const bool caps = (key.mod & KMOD_CAPS) != 0;
  if (!hasCase(base)) {
    if (shift) return std::nullopt;
    return base;
  }
  return shift != caps ? upperCase(base) : lowerCase(base);
}

std::optional<EditCommand> arrowCommand(SDL_Keycode key, bool shift, bool ctrl) {
  int arrow = 0;  // Left, Right, Up, Down
  switch (key) {
    case SDLK_LEFT: arrow = 0; break;
    case SDLK_RIGHT: arrow = 1; break;
    case SDLK_UP: arrow = 2; break;
    case SDLK_DOWN: arrow = 3; break;
    default: return std::nullopt;
  }
  static constexpr EditCommand plain[] = {EditCommand::Left, EditCommand::Right, EditCommand::Up,
                                          EditCommand::Down};
  static constexpr EditCommand shifted[] = {EditCommand::ShiftLeft, EditCommand::ShiftRight,
                                            EditCommand::ShiftUp, EditCommand::ShiftDown};
  static constexpr EditCommand control[] = {EditCommand::CtrlLeft, EditCommand::CtrlRight,
                                            EditCommand::CtrlUp, EditCommand::CtrlDown};
  static constexpr EditCommand both[] = {EditCommand::CtrlShiftLeft, EditCommand::CtrlShiftRight,
                                         EditCommand::CtrlShiftUp, EditCommand::CtrlShiftDown};
  if (ctrl && shift) return both[arrow];
  if (ctrl) return control[arrow];
  if (shift) return shifted[arrow];
  return plain[arrow];
}

std::optional<EditCommand> editCommandFromKey(const SDL_Keysym& key) {
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  switch (key.sym) {
    case SDLK_BACKSPACE: return EditCommand::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return EditCommand::Enter;
    case SDLK_ESCAPE: return EditCommand::Escape;
    case SDLK_TAB: return shift ? EditCommand::ShiftTab : EditCommand::Tab;
    case SDLK_PAGEUP: return EditCommand::PageUp;
    case SDLK_PAGEDOWN: return EditCommand::PageDown;
    default: return arrowCommand(key.sym, shift, ctrl);
  }
}

std::optional<DeckAction> seekOrPitchAction(SDL_Keycode key, bool shift) {
  switch (key) {
    case SDLK_LEFT: return shift ? DeckAction::SeekBackLong : DeckAction::SeekBack;
    case SDLK_RIGHT: return shift ? DeckAction::SeekForwardLong : DeckAction::SeekForward;
    case SDLK_UP: return shift ? DeckAction::PitchUpLarge : DeckAction::PitchUp;
    case SDLK_DOWN: return shift ? DeckAction::PitchDownLarge : DeckAction::PitchDown;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<PointerEvent> pointerEventFromEvent(const SDL_Event& event, float windowWidth,
                                                  float windowHeight) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Motion counts with or without a button held: it drives hovering.
      if (isTouchMadeMouse(event.motion.which)) return std::nullopt;
      return PointerEvent{PointerId{0, 0}, PointerPhase::Move, static_cast<float>(event.motion.x),
                          static_cast<float>(event.motion.y)};
    case SDL_MOUSEBUTTONDOWN: return mouseButtonPointerEvent(event, PointerPhase::Down);
    case SDL_MOUSEBUTTONUP: return mouseButtonPointerEvent(event, PointerPhase::Up);
    // SDL2 has no event for a finger the system takes away: instead the window ends every press
    // when it loses the keyboard focus, and the mouse's when the pointer leaves it with the
    // button up (AppWindow::handleEvent); each held widget then gets its release away from every
    // widget, so nothing stays held and nothing counts as a click.
    case SDL_FINGERDOWN:
      return touchPointerEvent(event, PointerPhase::Down, windowWidth, windowHeight);
    case SDL_FINGERUP: return touchPointerEvent(event, PointerPhase::Up, windowWidth, windowHeight);
    case SDL_FINGERMOTION:
      return touchPointerEvent(event, PointerPhase::Move, windowWidth, windowHeight);
    default: return std::nullopt;
  }
}

std::optional<PointerEvent> mouseButtonPointerEvent(const SDL_Event& event, PointerPhase phase) {
  if (isTouchMadeMouse(event.button.which) || event.button.button != SDL_BUTTON_LEFT)
    return std::nullopt;
  return PointerEvent{PointerId{0, 0}, phase, static_cast<float>(event.button.x),
                      static_cast<float>(event.button.y)};
}

std::optional<PointerEvent> touchPointerEvent(const SDL_Event& event, PointerPhase phase,
                                              float windowWidth, float windowHeight) {
  const SDL_TouchFingerEvent& finger = event.tfinger;
  if (finger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
  return PointerEvent{PointerId{static_cast<std::uint64_t>(finger.touchId),
                                static_cast<std::uint64_t>(finger.fingerId)},
                      phase, finger.x * windowWidth, finger.y * windowHeight};
}

std::optional<KeyInput> keyInputFromEvent(const SDL_Event& event, bool& cueKeyHeld) {
  if (event.type == SDL_TEXTINPUT) {
    // The text that follows a Left Alt shortcut (the "p" of Alt+P) is not typing.
    if (event.text.text[0] == '\0' || (SDL_GetModState() & KMOD_LALT) != 0) return std::nullopt;
    return KeyInput{std::string(event.text.text)};
  }
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return std::nullopt;
  const bool pressed = event.type == SDL_KEYDOWN;
  if (const auto shortcut = deckShortcutFromKey(event, pressed, cueKeyHeld)) return *shortcut;
  if (!pressed) return std::nullopt;
  if (const auto command = editCommandFromKey(event.key.keysym)) return *command;
  return std::nullopt;
}

std::optional<DeckShortcut> deckShortcutFromKey(const SDL_Event& event, bool pressed,
                                                bool& cueKeyHeld) {
  const SDL_Keysym& key = event.key.keysym;
  const bool repeat = event.key.repeat != 0;
  // The release that ends a held cue does not depend on Alt still being down.
  if (key.sym == SDLK_c && !pressed && cueKeyHeld) {
    cueKeyHeld = false;
    return DeckShortcut{DeckAction::Cue, false};
  }
  if ((key.mod & kShortcutMask) != KMOD_LALT) return std::nullopt;
  switch (key.sym) {
    case SDLK_p:
      if (!pressed || repeat) return std::nullopt;
      return DeckShortcut{DeckAction::PlayPause, true};
    case SDLK_l:
      if (!pressed || repeat) return std::nullopt;
      return DeckShortcut{DeckAction::Load, true};
    case SDLK_c:
      if (repeat) return std::nullopt;
      if (pressed) cueKeyHeld = true;
      return DeckShortcut{DeckAction::Cue, pressed};
    default: {
      if (!pressed) return std::nullopt;
      const auto action = seekOrPitchAction(key.sym, (key.mod & KMOD_SHIFT) != 0);
      if (!action) return std::nullopt;
      return DeckShortcut{*action, true};
    }
  }
}

std::optional<std::string> typedCharacter(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return std::nullopt;
  const SDL_Keysym& key = event.key.keysym;
  if ((key.mod & kNotTypingMask) != 0) return std::nullopt;
  const auto c = layoutCharacter(key);
  if (!c || *c <= 32 || *c == 127 || (*c & SDLK_SCANCODE_MASK) != 0 || *c > kLastCodePoint)
    return std::nullopt;
  std::string bytes = encodeUtf8(*c);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::optional<Point> rightClickFromEvent(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_RIGHT ||
      isTouchMadeMouse(event.button.which))
    return std::nullopt;
  return Point{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
}

std::optional<WheelInput> wheelEventFromEvent(const SDL_Event& event) {
  if (event.type != SDL_MOUSEWHEEL) return std::nullopt;
  const SDL_MouseWheelEvent& wheel = event.wheel;
  const float amount = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.preciseY : wheel.preciseY;
  return WheelInput{Point{static_cast<float>(wheel.mouseX), static_cast<float>(wheel.mouseY)},
                    amount};
}

std::string encodeUtf8(std::uint32_t codePoint) {
  if (codePoint > kLastCodePoint || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  std::string bytes;
  utf8::append(codePoint, std::back_inserter(bytes));
  return bytes;
}

}  // namespace zel::player_ui::sdl
