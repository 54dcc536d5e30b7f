#pragma once

// The built program started as a user starts it, in an environment of the test's making: its
// data folder, its display, SDL's disk audio driver capturing the master. Its standard and error
// streams go to files the test reads. A program still running at the end is ended by its pid.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/eventually.h"

namespace zel::test {

// Variables set for the child (an empty optional removes the variable), over the test's own.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

class ZelProcess {
 public:
  // Starts the program with the arguments; its output goes to files in `folder`.
  ZelProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
             const std::filesystem::path& folder);
  ~ZelProcess();
  ZelProcess(const ZelProcess&) = delete;
  ZelProcess& operator=(const ZelProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // The exit code once the program has ended within `limit`; none while it runs (a signal's end
  // gives 128 + the signal).
  std::optional<int> waitForExit(std::chrono::milliseconds limit);
  bool running();
  // Asks the program to end as the desktop does at log-out (SDL makes it a quit request).
  void terminate();

  std::string standardOutput() const;
  std::string errorOutput() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::filesystem::path out_;
  std::filesystem::path err_;
};

// How often a test looks at the running program: each look may run a helper program.
inline constexpr std::chrono::milliseconds pollInterval{20};

// The built program's path.
std::filesystem::path zelProgram();

// Runs a helper program (xdotool, xwininfo, import) found on PATH and gives its standard output;
// none when it could not run, failed or took longer than 15 s (it is ended then).
std::optional<std::string> runTool(const std::vector<std::string>& arguments);

}  // namespace zel::test
