#pragma once

// A stand-in for the desktop's dialog program: a small shell script that the test writes into a
// temporary folder, which is then the only folder on this process's search path. It lets the
// file dialogs run a real child process without a dialog on the screen. The SDL log is captured
// while it lives.

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl::test {

class StandInDialog {
 public:
  StandInDialog();
  ~StandInDialog();
  StandInDialog(const StandInDialog&) = delete;
  StandInDialog& operator=(const StandInDialog&) = delete;

  // The folder on the search path; the scripts keep their files here too ("$here").
  const std::filesystem::path& folder() const { return bin_; }
  // A folder beside it, off the search path.
  std::filesystem::path scratch() const { return temp_.path(); }
  // Writes an executable script `name` (zenity or kdialog): a POSIX shell header that sets a
  // usable PATH and `here`, then the body.
  void write(std::string_view name, std::string_view body) const;
  // The script line that stores the arguments it was given, each ended by a NUL byte, in
  // "$here/<file>".
  static std::string recordArguments(std::string_view file = "args");
  // The arguments stored by recordArguments.
  std::vector<std::string> recordedArguments(std::string_view file = "args") const;

  std::vector<std::string> logLines() const;
  void clearLog();

 private:
  static void captureLog(void* self, int category, SDL_LogPriority priority, const char* message);

  zel::test::TempDir temp_;
  std::filesystem::path bin_;
  std::optional<std::string> oldPath_;
  mutable std::mutex logMutex_;
  std::vector<std::string> log_;
};

// Reads a whole file; empty when it does not exist.
std::string readWholeFile(const std::filesystem::path& file);

// Waits until the condition holds, up to a generous limit so that a fault fails the test
// instead of hanging it. Not a measure of speed.
template <typename Condition>
bool eventually(Condition condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Files the scripts write are moved into place whole, so existing means complete.
inline bool waitForFile(const std::filesystem::path& file) {
  return eventually([&] { return std::filesystem::exists(file); });
}

// Calls deliverAnswer, as the main loop does once per frame, until the request is cleared.
template <typename Dialogs>
bool deliverUntilAnswered(Dialogs& dialogs) {
  return eventually([&] {
    dialogs.deliverAnswer();
    return !dialogs.hasPendingRequest();
  });
}

// Whether the process is gone (or only a zombie that its new parent has not reaped yet).
bool processEnded(long pid);

}  // namespace zel::player_ui::sdl::test
