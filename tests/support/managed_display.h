#pragma once

// A private X server with a window manager, for tests of what only a window manager does: full
// screen, the keyboard focus; or without one, where X alone decides where input goes. Each has
// a display number of its own, so the tests that share the virtual display meanwhile are not
// disturbed. While it lives, DISPLAY names it: make it before SDL's video starts and drop it
// after SDL has quit. Needs Xvfb, and evilwm for the window manager.

#include <sys/types.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace zel::test {

class ManagedDisplay {
 public:
  // Errors: "cannot start Xvfb: <why>", "cannot start the window manager: <why>".
  static std::expected<std::unique_ptr<ManagedDisplay>, std::string> start(
      int width, int height, bool withWindowManager = true);

  ~ManagedDisplay();
  ManagedDisplay(const ManagedDisplay&) = delete;
  ManagedDisplay& operator=(const ManagedDisplay&) = delete;

  const std::string& name() const { return name_; }

 private:
  ManagedDisplay() = default;
  void setDisplay();  // DISPLAY names this server until the destructor

  std::string name_;  // ":<number>"
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::optional<std::string> previousDisplay_;
  bool displaySet_ = false;  // DISPLAY names this server
};

}  // namespace zel::test
