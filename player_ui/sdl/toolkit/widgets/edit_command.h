#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// The editing and navigation keys. Shift is either Shift key, Ctrl either Ctrl key; Alt, GUI and
// the lock keys are not looked at. Page Up, Page Down, Backspace, Return and Escape give their
// command whatever modifiers are held; Tab looks only at Shift.
enum class EditCommand : std::uint8_t {
  Backspace = 0,
  Enter = 1,  // Return, or Enter on the keypad
  Escape = 2,
  Tab = 3,
  ShiftTab = 4,
  Up = 5,
  Down = 6,
  PageUp = 7,
  PageDown = 8,
  Left = 9,
  Right = 10,
  ShiftLeft = 11,
  ShiftRight = 12,
  ShiftUp = 13,
  ShiftDown = 14,
  CtrlLeft = 15,
  CtrlRight = 16,
  CtrlUp = 17,
  CtrlDown = 18,
  CtrlShiftLeft = 19,
  CtrlShiftRight = 20,
  CtrlShiftUp = 21,
  CtrlShiftDown = 22,
};

}  // namespace zel::player_ui::sdl
