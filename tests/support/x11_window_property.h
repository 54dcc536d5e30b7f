#pragma once

// What the window manager sees of an SDL window: one property of its X11 window. Kept apart from
// the tests because Xlib's macros (None, Bool...) clash with the test framework's names.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::test {

struct X11WindowProperty {
  int format = 0;                   // 8, 16 or 32 bits per item
  std::vector<std::int64_t> items;  // each item widened; format 8 properties give their bytes
};

// None when the window is not an X11 window or has no such property.
std::optional<X11WindowProperty> x11WindowProperty(SDL_Window* window, const std::string& name);

// Whether the X server shows the window (mapped, with a window manager also its frame).
bool x11WindowViewable(SDL_Window* window);

// Whether the first window (or the frame the window manager put around it) lies above the
// second in the screen's stacking order.
bool x11WindowAbove(SDL_Window* upper, SDL_Window* lower);

}  // namespace zel::test
