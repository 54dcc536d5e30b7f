#include "player_ui/sdl/toolkit/dialogs/dialog_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace zel::player_ui::sdl {

namespace {

// How often a running child's exit is looked at: seldom while it may still answer, often once
// its output has ended (it exits a moment later, and the answer waits for that).
constexpr int answeringCheckMillis = 100;
constexpr int exitingCheckMillis = 2;
constexpr int graceMillis = 1000;  // between SIGTERM and SIGKILL when a dialog is ended
// A path is a few hundred bytes; a program that prints more than this is broken.
constexpr std::size_t largestOutputBytes = 1 << 20;

std::string errorText(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);  // the GNU form returns the text
}

std::string failed(const std::string& why) { return "file dialog failed: " + why; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// The child reads nothing, writes its answer into outputFd, keeps our standard error (where the
// programs tell why they failed), runs in a process group of its own (so ending it also ends
// whatever it started) and begins with no blocked and no ignored signals.
int spawnChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               int outputFd, pid_t& pid) {
  SpawnSettings settings;
  posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&settings.actions, outputFd, STDOUT_FILENO);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&settings.attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&settings.attributes, &signals);
  posix_spawnattr_setpgroup(&settings.attributes, 0);
  posix_spawnattr_setflags(&settings.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return posix_spawn(&pid, program.c_str(), &settings.actions, &settings.attributes, argv.data(),
                     environ);
}

// Reads what is there without blocking; false once the pipe is at its end (or broken).
bool readAvailable(int fd, std::string& output) {
  char buffer[4096];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
      if (output.size() > largestOutputBytes) return false;
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// The child's status once it has exited (reaping it), none while it runs.
std::optional<int> reapIfExited(pid_t pid) {
  int status = 0;
  while (true) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r == 0) return std::nullopt;
    if (errno == EINTR) continue;
    return -1;  // nothing to wait for any more (ECHILD); judged as a failure
  }
}

void endChild(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int waited = 0; waited < graceMillis; waited += 10) {
    if (reapIfExited(pid)) return;
    usleep(10 * 1000);
  }
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

DialogOutcome judge(const std::string& name, int status, std::string output) {
  if (status == -1) return {std::nullopt, failed("cannot learn how " + name + " ended")};
  if (WIFSIGNALED(status))
    return {std::nullopt, failed(name + " was ended by signal " + std::to_string(WTERMSIG(status)))};
  if (!WIFEXITED(status)) return {std::nullopt, failed("cannot learn how " + name + " ended")};
  const int code = WEXITSTATUS(status);
  if (code == 1) return {};
  if (code != 0)
    return {std::nullopt, failed(name + " exited with status " + std::to_string(code))};
  if (output.size() > largestOutputBytes) return {std::nullopt, failed(name + " printed too much")};
  // Only the final newline goes: a file name may hold newlines of its own.
  if (!output.empty() && output.back() == '\n') output.pop_back();
  if (output.empty()) return {std::nullopt, failed(name + " gave no path")};
  return {std::filesystem::path(std::move(output)), {}};
}

}  // namespace

DialogOutcome runDialogProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments, int endFd) {
  const std::string name = arguments.empty() ? program.filename().string() : arguments.front();
  // Ended before it started (the program closing at once): show nothing.
  pollfd end{endFd, POLLIN, 0};
  if (poll(&end, 1, 0) > 0) return {};
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return {std::nullopt, failed("cannot make a pipe for " + name + ": " + errorText(errno))};
  FileDescriptor output(ends[0]);
  FileDescriptor childOutput(ends[1]);

  pid_t pid = 0;
  if (const int error = spawnChild(program, arguments, childOutput.get(), pid); error != 0)
    return {std::nullopt, failed("cannot start " + program.string() + ": " + errorText(error))};
  childOutput.reset();  // the child holds the only write end now, so its exit ends the pipe
  fcntl(output.get(), F_SETFL, fcntl(output.get(), F_GETFL) | O_NONBLOCK);

  std::string text;
  bool outputOpen = true;
  while (true) {
    pollfd watched[2] = {{endFd, POLLIN, 0}, {outputOpen ? output.get() : -1, POLLIN, 0}};
    const int timeout = outputOpen ? answeringCheckMillis : exitingCheckMillis;
    if (poll(watched, 2, timeout) < 0 && errno != EINTR) {
      endChild(pid);
      return {std::nullopt, failed("cannot wait for " + name + ": " + errorText(errno))};
    }
    if (watched[0].revents != 0) {
      endChild(pid);
      return {};
    }
    if (outputOpen && watched[1].revents != 0) outputOpen = readAvailable(output.get(), text);
    if (text.size() > largestOutputBytes) {
      endChild(pid);
      return {std::nullopt, failed(name + " printed too much")};
    }
    // The exit is looked at every round, not only at the pipe's end: something the child
    // started may hold the pipe open after the child itself is gone.
    if (const auto status = reapIfExited(pid)) {
      if (outputOpen) readAvailable(output.get(), text);
      return judge(name, *status, std::move(text));
    }
  }
}

}  // namespace zel::player_ui::sdl
