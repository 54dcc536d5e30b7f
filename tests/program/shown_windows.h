#pragma once

// The program's windows as the X server shows them, read with xwininfo, and a user's hands on
// them through xdotool: focus, keys, clicks, the close button.

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zel::test {

// A window as read at one moment. The functions that act on it look it up again by its title.
struct ShownWindow {
  std::string id;  // "0x..." as xwininfo and xdotool take it
  std::string title;
  int x = 0, y = 0;  // the content's top-left corner on the screen
  int width = 0, height = 0;  // the content's size
};

// Every viewable window that has a title.
std::vector<ShownWindow> shownWindows();
std::optional<ShownWindow> findWindow(const std::vector<ShownWindow>& windows,
                                      const std::string& title);
// Waits until a window of each title is shown; the windows in the order of the titles, or none
// when one did not come within the limit.
std::optional<std::vector<ShownWindow>> waitForWindows(const std::vector<std::string>& titles,
                                                       std::chrono::milliseconds limit);
std::vector<std::string> titlesOf(const std::vector<ShownWindow>& windows);

// Gives the window the keyboard focus and presses keys in xdotool's words ("alt+p",
// "alt+shift+Right"), one after the other.
bool pressKeys(const ShownWindow& window, const std::vector<std::string>& keys);
// A left click, or a double click, at (x, y) of the window's content.
bool click(const ShownWindow& window, int x, int y, int clicks = 1);
// The left button pressed at (x, y) of the window's content, and let go again, wherever it is.
bool pressButton(const ShownWindow& window, int x, int y);
bool releaseButton();
// Moves the pointer to (x, y) of the window's content, or to (x, y) of the screen, with any
// button held staying held.
bool movePointer(const ShownWindow& window, int x, int y);
bool movePointerOnScreen(int x, int y);
// Moves the window (its content's top-left corner) as a user dragging its title bar would.
bool moveWindow(const ShownWindow& window, int x, int y);
// What the title bar's close button does: WM_DELETE_WINDOW to the window.
bool requestClose(const ShownWindow& window);
// The colour of one pixel of the window's content, bytes red, green, blue; none when it cannot be
// read.
std::optional<std::array<int, 3>> pixelAt(const ShownWindow& window, int x, int y);
// The colours of a rectangle of the window's content, row by row, read at once.
std::optional<std::vector<std::array<int, 3>>> pixelsIn(const ShownWindow& window, int x, int y,
                                                       int width, int height);
// The whole screen as a PNG file.
bool saveScreen(const std::filesystem::path& file);

// Watches the display for windows being created, from its construction on.
class WindowCreationWatch {
 public:
  WindowCreationWatch();
  ~WindowCreationWatch();
  WindowCreationWatch(const WindowCreationWatch&) = delete;
  WindowCreationWatch& operator=(const WindowCreationWatch&) = delete;

  bool watching() const { return display_ != nullptr; }
  // Whether any window was created since the construction.
  bool anyCreated();

 private:
  void* display_ = nullptr;  // Display*, kept out of the header for Xlib's macros
};

}  // namespace zel::test
