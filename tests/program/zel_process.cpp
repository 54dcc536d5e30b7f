/*
 * Starts child processes with posix_spawn and collects their output and exit status. A ZelProcess
 * sends its output to two files and is polled without blocking: running() reaps the child once and
 * keeps the exit code, and waitForExit(), terminate() and the destructor build on it. runTool()
 * instead reads its helper's output through a pipe and reaps the helper before it returns the
 * text.
 */
#include "tests/program/zel_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/file_text.h"

extern char** environ;

namespace zel::test {
namespace {

// This process's environment with the changes applied.
std::vector<std::string> childEnvironment(const EnvironmentChanges& changes) {
  // A changed name is left out of the inherited list first, so old and new value never stand side
  // by side: with DISPLAY=:0 inherited, a change to ":7" leaves DISPLAY=:7, and an empty optional
  // leaves none.
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string variable(*v);
    const std::string name = variable.substr(0, variable.find('='));
    if (!changes.contains(name)) variables.push_back(variable);
  }
  for (const auto& [name, value] : changes)
    if (value) variables.push_back(name + "=" + *value);
  return variables;
}

// The pointers borrow the strings' own storage, so `texts` must stay alive and unchanged until the
// spawn call returns; the closing null marks the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// A helper that has not finished by then is ended: ImageMagick's import can wait forever on a
// window that SDL replaces while it starts, and a test must not wait with it.
constexpr std::chrono::seconds toolLimit{15};

// Exit status 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::filesystem::path zelProgram() { return ZEL_PROGRAM_FILE; }

ZelProcess::ZelProcess(const std::vector<std::string>& arguments,
                       const EnvironmentChanges& environment, const std::filesystem::path& folder)
    : out_(folder / "zel.out"), err_(folder / "zel.err") {
  std::vector<std::string> argv = {zelProgram().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = childEnvironment(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args = pointers(argv);
  std::vector<char*> vars = pointers(env);
  // With pid_ at -1, running() answers false before it reaches waitpid(), and terminate() sends
  // nothing.
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), vars.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ZelProcess::~ZelProcess() {
  if (!running()) return;
  // SIGTERM gets five seconds before SIGKILL follows; the last wait is there to reap the killed
  // child.
  terminate();
  if (waitForExit(std::chrono::seconds(5))) return;
  kill(pid_, SIGKILL);
  waitForExit(std::chrono::seconds(5));
}

std::optional<int> ZelProcess::waitForExit(std::chrono::milliseconds limit) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  eventually([&] { return !running(); }, limit, pollInterval);
  return exitCode_;
}

bool ZelProcess::running() {
  if (exitCode_ || pid_ <= 0) return false;
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. The status
  // can be fetched just once, so it is kept for later calls.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exitCode_ = exitCodeOf(status);
  return false;
}

void ZelProcess::terminate() {
  if (running()) kill(pid_, SIGTERM);
}

std::string ZelProcess::standardOutput() const { return readFileText(out_); }
std::string ZelProcess::errorOutput() const { return readFileText(err_); }

std::optional<std::string> runTool(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> argv = arguments;
  std::vector<char*> args = pointers(argv);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The read end reports end of file only when no write end is open, so this copy must be closed
  // before the loop, or every helper would seem late.
  close(pipeFds[1]);
  std::string output;
  bool late = false;
  if (failed == 0) {
    const auto end = std::chrono::steady_clock::now() + toolLimit;
    char buffer[4096];
    for (;;) {
      // Worked out anew each round, so the limit covers the whole output and not each read.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd ready{pipeFds[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        late = true;
        break;
      }
      const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(pipeFds[0]);
  if (failed != 0) return std::nullopt;
  // The waitpid below blocks, so a helper that is still running has to be killed first.
  if (late) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (late || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace zel::test
