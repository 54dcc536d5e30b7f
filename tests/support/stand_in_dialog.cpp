/*
 * Puts a temporary folder of shell scripts in place of the process's PATH and collects SDL's log
 * messages while the object lives. A test writes a script, lets the code under test launch it,
 * then reads back the stored arguments and the log lines. PATH and SDL's log output belong to the
 * whole process, so two live objects would overwrite each other's settings.
 */
#include "tests/support/stand_in_dialog.h"

#include <SDL.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zel::player_ui::sdl::test {

StandInDialog::StandInDialog() : bin_(temp_.path() / "bin") {
  std::filesystem::create_directory(bin_);
  if (const char* path = std::getenv("PATH")) oldPath_ = path;
  setenv("PATH", bin_.c_str(), 1);
  SDL_LogSetOutputFunction(&StandInDialog::captureLog, this);
}

StandInDialog::~StandInDialog() {
  // The callback holds a bare pointer to this object, so it is detached before the mutex and the
  // log are destroyed.
  SDL_LogSetOutputFunction(nullptr, nullptr);
  if (oldPath_) setenv("PATH", oldPath_->c_str(), 1);
  else unsetenv("PATH");
}

void StandInDialog::write(std::string_view name, std::string_view body) const {
  const auto file = bin_ / name;
  {
    // The inner scope flushes and closes the script before it can be run; Linux can refuse to
    // execute a file still open for writing.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The script inherits a PATH that holds just this folder, so without the reset it would not
    // find mv.
    out << "#!/bin/sh\nPATH=/usr/bin:/bin\nhere='" << bin_.string() << "'\n" << body << '\n';
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

std::string StandInDialog::recordArguments(std::string_view file) {
  const std::string target = "\"$here/" + std::string(file) + "\"";
  // Writing to a .part file and renaming it keeps a test that polls for the final name from
  // reading half the arguments.
  return "for a in \"$@\"; do printf '%s\\000' \"$a\"; done > " + target + ".part; mv " +
         target + ".part " + target + "\n";
}

std::vector<std::string> StandInDialog::recordedArguments(std::string_view file) const {
  const std::string bytes = readWholeFile(bin_ / file);
  std::vector<std::string> arguments;
  std::string current;
  // The NUL ends an argument, so empty ones survive: the bytes of "a b", NUL, NUL give "a b" and
  // "".
  for (const char c : bytes) {
    if (c != '\0') {
      current += c;
      continue;
    }
    arguments.push_back(current);
    current.clear();
  }
  return arguments;
}

std::vector<std::string> StandInDialog::logLines() const {
  const std::lock_guard lock(logMutex_);
  return log_;
}

void StandInDialog::clearLog() {
  const std::lock_guard lock(logMutex_);
  log_.clear();
}

void StandInDialog::captureLog(void* self, int, SDL_LogPriority, const char* message) {
  auto& stand = *static_cast<StandInDialog*>(self);
  // SDL may log from another thread while the test reads the lines.
  const std::lock_guard lock(stand.logMutex_);
  stand.log_.emplace_back(message);
}

std::string readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool processEnded(long pid) {
  // Signal 0 delivers nothing and just checks that the process exists; an error other than ESRCH
  // does not count as ended.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
  // The program name in parentheses may itself contain ')', hence the search from the end. In "42
  // (sh) Z 1" the last ')' is at 6 and the state letter at 8.
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

}  // namespace zel::player_ui::sdl::test
