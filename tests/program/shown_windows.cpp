/*
 * Drives and inspects the windows on an X display from outside the program under test, mostly by
 * running xwininfo, xdotool and import, and through Xlib for close requests and window creation.
 * The listing of shown windows is the base: waiting polls it by title, and input, move, close and
 * capture calls look a window up again by title before using its id. Helpers report failure as
 * false or an empty optional. The creation watch keeps its own X connection, so events gather
 * there between calls.
 */
#include "tests/program/shown_windows.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/program/zel_process.h"

namespace zel::test {
namespace {

// One line of `xwininfo -root -tree`:
//   0x400007 "zel - Player 01": ("zel" "zel")  380x514+0+0  +771+24
const std::regex treeLine(R"re(^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)re");

// A window that vanished since the tree was listed gives no result here and counts as not
// viewable. IsViewable also requires the ancestors to be mapped, so a window inside a hidden
// parent is left out.
bool viewable(const std::string& id) {
  const auto info = runTool({"xwininfo", "-id", id});
  return info && info->find("Map State: IsViewable") != std::string::npos;
}

}  // namespace

// An empty list can mean that no window matched or that xwininfo failed; callers can't tell the
// two apart.
std::vector<ShownWindow> shownWindows() {
  std::vector<ShownWindow> windows;
  const auto tree = runTool({"xwininfo", "-root", "-tree"});
  if (!tree) return windows;
  std::istringstream lines(*tree);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, treeLine) || m[2].str().empty()) continue;
    // The groups are not in field order: the sample line above gives position 771, 24 from groups
    // 5 and 6, then size 380 by 514 from groups 3 and 4.
    ShownWindow window{m[1], m[2], std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[3]),
                       std::stoi(m[4])};
    if (viewable(window.id)) windows.push_back(window);
  }
  return windows;
}

// With duplicate titles the first one in the list wins.
std::optional<ShownWindow> findWindow(const std::vector<ShownWindow>& windows,
                                      const std::string& title) {
  for (const ShownWindow& window : windows)
    if (window.title == title) return window;
  return std::nullopt;
}

// The window of that title as it is now: SDL may replace a window by a new one of the same title
// while it starts (a renderer that needs another kind of window), so an id read earlier can name
// a window that is gone.
ShownWindow current(const ShownWindow& window) {
  // If no shown window has the title, the old value is returned and the caller goes on with the
  // old id.
  return findWindow(shownWindows(), window.title).value_or(window);
}

std::optional<std::vector<ShownWindow>> waitForWindows(const std::vector<std::string>& titles,
                                                       std::chrono::milliseconds limit) {
  std::vector<ShownWindow> found;
  const bool all = eventually(
      [&] {
        const std::vector<ShownWindow> windows = shownWindows();
        // A try that stops at a missing title leaves a partial list, so each try starts afresh. On
        // success the result follows the order of titles, not that of the window tree.
        found.clear();
        for (const std::string& title : titles) {
          const auto window = findWindow(windows, title);
          if (!window) return false;
          found.push_back(*window);
        }
        return true;
      },
      limit, pollInterval);
  if (!all) return std::nullopt;
  return found;
}

std::vector<std::string> titlesOf(const std::vector<ShownWindow>& windows) {
  std::vector<std::string> titles;
  for (const ShownWindow& window : windows) titles.push_back(window.title);
  return titles;
}

// Whether X gives the keyboard focus to the window now.
bool focused(const ShownWindow& window) {
  const auto focus = runTool({"xdotool", "getwindowfocus"});
  // xdotool prints the id in decimal and xwininfo in hexadecimal, so both are compared as numbers:
  // 4194311 equals 0x400007.
  return focus && std::strtoul(focus->c_str(), nullptr, 10) == std::strtoul(window.id.c_str(), nullptr, 16);
}

bool pressKeys(const ShownWindow& shown, const std::vector<std::string>& keys) {
  ShownWindow window = shown;
  // The pointer goes inside too: a window manager whose focus follows the mouse keeps it there.
  // The window manager may be slow to hand the focus over on a loaded machine: ask until it has.
  const bool inFocus = eventually(
      [&] {
        window = current(shown);
        runTool({"xdotool", "mousemove", "--window", window.id, "4", "4"});
        // Activation needs a window manager that supports it; setting the focus directly is the
        // fallback. Neither result decides success, only the focus check below does.
        if (!runTool({"xdotool", "windowactivate", "--sync", window.id}))
          runTool({"xdotool", "windowfocus", "--sync", window.id});
        return focused(window);
      },
      std::chrono::seconds(20), pollInterval);
  if (!inFocus) return false;
  // Keys go to whichever window has the focus, hence the wait above. After a failure the keys
  // already sent stay sent.
  for (const std::string& key : keys)
    if (!runTool({"xdotool", "key", "--delay", "40", key})) return false;
  return true;
}

bool click(const ShownWindow& shown, int x, int y, int clicks) {
  const ShownWindow window = current(shown);
  // Coordinates count from the window's top left corner. Moving and clicking share one xdotool
  // run, so no other call from here comes between them.
  return runTool({"xdotool", "mousemove", "--window", window.id, std::to_string(x),
                  std::to_string(y), "click", "--repeat", std::to_string(clicks), "--delay", "60",
                  "1"})
      .has_value();
}

// The button stays down after this returns, so a drag is this call, pointer moves, then
// releaseButton.
bool pressButton(const ShownWindow& shown, int x, int y) {
  const ShownWindow window = current(shown);
  return runTool({"xdotool", "mousemove", "--window", window.id, std::to_string(x),
                  std::to_string(y), "mousedown", "1"})
      .has_value();
}

bool releaseButton() { return runTool({"xdotool", "mouseup", "1"}).has_value(); }

bool movePointer(const ShownWindow& shown, int x, int y) {
  const ShownWindow window = current(shown);
  return runTool({"xdotool", "mousemove", "--window", window.id, std::to_string(x),
                  std::to_string(y)})
      .has_value();
}

bool movePointerOnScreen(int x, int y) {
  return runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}).has_value();
}

bool moveWindow(const ShownWindow& shown, int x, int y) {
  const ShownWindow window = current(shown);
  return runTool({"xdotool", "windowmove", "--sync", window.id, std::to_string(x),
                  std::to_string(y)})
      .has_value();
}

// Asks the window to close, as a title bar's close button does, rather than killing its client.
// True means only that the request was sent; the program may still be running or may refuse.
bool requestClose(const ShownWindow& shown) {
  const ShownWindow window = current(shown);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(window.id.c_str(), nullptr, 16);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes Xlib read the data as longs, which is why the atom and the time go into
  // data.l.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0;
}

// Pixels come row by row, so the one at column c and row r of the area is at index r * width + c.
std::optional<std::vector<std::array<int, 3>>> pixelsIn(const ShownWindow& shown, int x, int y,
                                                       int width, int height) {
  const ShownWindow window = current(shown);
  const auto text = runTool({"import", "-window", window.id, "-crop",
                             std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(x) + "+" + std::to_string(y),
                             "-depth", "8", "txt:-"});
  if (!text) return std::nullopt;
  // After the header, one line per pixel: "x,y: (r,g,b)  #RRGGBB name".
  std::vector<std::array<int, 3>> pixels;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    std::array<int, 3> rgb{};
    int px = 0, py = 0;
    // The header yields no five numbers and is skipped. A fourth channel, if printed, is ignored.
    if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &px, &py, &rgb[0], &rgb[1], &rgb[2]) == 5)
      pixels.push_back(rgb);
  }
  // An area reaching past the window's edge is cropped and gives fewer pixels: a 3 by 2 request
  // that yields 4 instead of 6 is refused, since indexes would no longer match positions.
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return std::nullopt;
  return pixels;
}

std::optional<std::array<int, 3>> pixelAt(const ShownWindow& window, int x, int y) {
  const auto pixels = pixelsIn(window, x, y, 1, 1);
  if (!pixels) return std::nullopt;
  return pixels->front();
}

bool saveScreen(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  return runTool({"import", "-window", "root", file.string()}).has_value();
}

WindowCreationWatch::WindowCreationWatch() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  // On the root window this mask reports the creation of its direct children, mapped or not, but
  // not of windows nested deeper.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Waits until the server has handled the selection, so a window created right after construction
  // is not missed.
  XSync(display, False);
  display_ = display;
}

WindowCreationWatch::~WindowCreationWatch() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

// Tells whether a window was created since the previous call, or since construction on the first.
// False also results when the display could not be opened.
bool WindowCreationWatch::anyCreated() {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return false;
  // The round trip brings in events the server has already sent; False keeps them in the queue
  // instead of discarding them.
  XSync(display, False);
  bool created = false;
  // The loop does not stop at the first hit: emptying the queue keeps old events out of the next
  // answer.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) created = true;
  }
  return created;
}

}  // namespace zel::test
