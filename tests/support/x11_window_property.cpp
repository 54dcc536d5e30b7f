/*
 * Asks the X server about SDL windows over the connection SDL already holds. x11Info supplies the
 * display and window handles; for a window of another video driver it yields nothing, which the
 * public functions turn into false or an empty result. The stacking test also climbs from both
 * windows to children of the root, because the order it reads is that of the root's children.
 */
#include "tests/support/x11_window_property.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <climits>

namespace zel::test {

namespace {

std::optional<SDL_SysWMinfo> x11Info(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version to know which layout of the struct the caller was built with, so it
  // must be filled in before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  return info;
}

// The window's ancestor that is a child of the root: its frame under a window manager.
std::optional<Window> topLevelOf(Display* display, Window window) {
  // With window 5 inside frame 3 on the root, the first pass moves up to 3 and the second returns
  // it. A window without a frame is returned at once.
  while (true) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return std::nullopt;
    // Xlib allocates the child list even though just the parent is wanted here, so it is freed on
    // each pass.
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

}  // namespace

bool x11WindowAbove(SDL_Window* upper, SDL_Window* lower) {
  const auto upperInfo = x11Info(upper);
  const auto lowerInfo = x11Info(lower);
  if (!upperInfo || !lowerInfo) return false;
  Display* display = upperInfo->info.x11.display;
  const auto upperTop = topLevelOf(display, upperInfo->info.x11.window);
  const auto lowerTop = topLevelOf(display, lowerInfo->info.x11.window);
  if (!upperTop || !lowerTop) return false;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return false;
  // Bottom first.
  int upperAt = -1;
  // -1 marks a window missing from the list, for instance one that was closed after its ancestor
  // was looked up.
  int lowerAt = -1;
  for (unsigned int i = 0; i < count; ++i) {
    if (children[i] == *upperTop) upperAt = static_cast<int>(i);
    if (children[i] == *lowerTop) lowerAt = static_cast<int>(i);
  }
  if (children != nullptr) XFree(children);
  // With children 7, 3, 9, window 9 at index 2 lies above window 7 at index 0. Two windows under
  // the same top-level ancestor get equal indexes and give false.
  return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

bool x11WindowViewable(SDL_Window* window) {
  const auto info = x11Info(window);
  if (!info) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info->info.x11.display, info->info.x11.window, &attributes) == 0)
    return false;
  // A mapped window whose ancestor is unmapped has the state IsUnviewable, so it gives false.
  return attributes.map_state == IsViewable;
}

std::optional<X11WindowProperty> x11WindowProperty(SDL_Window* window, const std::string& name) {
  const auto found = x11Info(window);
  if (!found) return std::nullopt;
  const SDL_SysWMinfo& info = *found;
  Display* display = info.info.x11.display;
  // False lets the server create an unknown name, so a property that is not set shows up below as
  // null data.
  const Atom atom = XInternAtom(display, name.c_str(), False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Offset 0 and length LONG_MAX ask for the whole value, and the False after them leaves the
  // property on the window.
  if (XGetWindowProperty(display, info.info.x11.window, atom, 0, LONG_MAX, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
      data == nullptr)
    return std::nullopt;
  X11WindowProperty property;
  property.format = format;
  property.items.reserve(count);
  // Xlib hands format 32 items out as longs and format 16 items as shorts.
  for (unsigned long i = 0; i < count; ++i) {
    // Format 16 items keep their sign while bytes do not: 0xFFFF is stored as -1, but the byte
    // 0xFF as 255.
    if (format == 32)
      property.items.push_back(reinterpret_cast<const long*>(data)[i]);
    else if (format == 16)
      property.items.push_back(reinterpret_cast<const short*>(data)[i]);
    else
      property.items.push_back(data[i]);
  }
  XFree(data);
  return property;
}

}  // namespace zel::test
