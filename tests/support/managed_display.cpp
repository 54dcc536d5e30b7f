#include "tests/support/managed_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace zel::test {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);

// Runs a program found on PATH with the given environment, its output thrown away.
std::expected<pid_t, std::string> spawn(const std::vector<std::string>& args, char** env) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::unexpected(std::string(std::strerror(failed)));
  return pid;
}

void end(pid_t pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  waitpid(pid, nullptr, 0);
}

// The display number Xvfb writes once it accepts connections.
std::expected<std::string, std::string> readDisplayNumber(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::unexpected(std::string("no display number in time"));
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return std::unexpected(std::string("the server ended before it was ready"));
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

// Polls until the condition holds; false when it did not in time.
template <typename Condition>
bool waitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool acceptsConnections(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XCloseDisplay(connection);
  return true;
}

// Whether a window manager has announced itself on the display's root window.
bool windowManagerRunning(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1,
                                        False, AnyPropertyType, &type, &format, &count, &after,
                                        &data) == Success &&
                     count > 0;
  if (data != nullptr) XFree(data);
  XCloseDisplay(connection);
  return found;
}

}  // namespace

std::expected<std::unique_ptr<ManagedDisplay>, std::string> ManagedDisplay::start(
    int width, int height, bool withWindowManager) {
  std::unique_ptr<ManagedDisplay> display(new ManagedDisplay());
  int fds[2];
  if (pipe(fds) != 0)
    return std::unexpected("cannot start Xvfb: " + std::string(std::strerror(errno)));
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const auto server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                             std::to_string(width) + "x" + std::to_string(height) + "x24",
                             "-nolisten", "tcp", "-noreset"},
                            environ);
  close(fds[1]);
  if (!server) {
    close(fds[0]);
    return std::unexpected("cannot start Xvfb: " + server.error());
  }
  display->server_ = *server;
  const auto number = readDisplayNumber(fds[0]);
  close(fds[0]);
  if (!number) return std::unexpected("cannot start Xvfb: " + number.error());
  display->name_ = ":" + *number;
  // The number can come before the server takes connections. (Without -noreset the server would
  // start afresh when this first client leaves, and refuse the next one meanwhile.)
  if (!waitFor([&] { return acceptsConnections(display->name_); }))
    return std::unexpected(std::string("cannot start Xvfb: it takes no connections"));

  if (!withWindowManager) {
    display->setDisplay();
    return display;
  }
  // The window manager's environment is this one with DISPLAY naming the new server.
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v)
    if (std::strncmp(*v, "DISPLAY=", 8) != 0) variables.emplace_back(*v);
  variables.push_back("DISPLAY=" + display->name_);
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  // evilwm draws its own texts in a core font; "fixed" is built into every X server.
  const auto manager = spawn({"evilwm", "-fn", "fixed"}, env.data());
  if (!manager) return std::unexpected("cannot start the window manager: " + manager.error());
  display->windowManager_ = *manager;
  bool ended = false;
  const bool running = waitFor([&] {
    if (waitpid(*manager, nullptr, WNOHANG) == *manager) ended = true;
    return ended || windowManagerRunning(display->name_);
  });
  if (ended) {
    display->windowManager_ = -1;
    return std::unexpected(std::string("cannot start the window manager: it ended at once"));
  }
  if (!running)
    return std::unexpected(std::string("cannot start the window manager: it did not come up"));
  display->setDisplay();
  return display;
}

void ManagedDisplay::setDisplay() {
  if (const char* previous = std::getenv("DISPLAY")) previousDisplay_ = previous;
  setenv("DISPLAY", name_.c_str(), 1);
  displaySet_ = true;
}

ManagedDisplay::~ManagedDisplay() {
  if (displaySet_ && previousDisplay_)
    setenv("DISPLAY", previousDisplay_->c_str(), 1);
  else if (displaySet_)
    unsetenv("DISPLAY");
  // The window manager acts on SIGTERM only at its next X event, which may never come; it keeps
  // nothing worth a clean end.
  end(windowManager_, SIGKILL);
  end(server_, SIGTERM);
}

}  // namespace zel::test
