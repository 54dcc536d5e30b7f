/*
 * Starts jackd with the dummy driver in a child process and waits until a client can connect to
 * it. The constructor puts a fresh server name in the environment, forks, then alternates between
 * probing for an answer and checking whether the child has ended. A start that fails leaves its
 * reason in failure_ instead of throwing. pid_ tells stop() whether there is a child to end: -1
 * means there is none left to signal or reap, so stop() then does nothing.
 */
#include "tests/core/control/jack_server.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace zel::test {
namespace {

void ignoreJackLine(const char*) {}

bool serverAnswers() {
  jack_status_t status{};
  // JackNoStartServer keeps libjack from launching a server by itself, which would hide that the
  // child is not answering.
  jack_client_t* client = jack_client_open("zel-test-probe", JackNoStartServer, &status);
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

// A true result also reaps the child, so its pid must not be signalled or waited for afterwards.
bool exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

JackServer::JackServer(const std::vector<std::string>& options) {
  static std::atomic<int> counter{0};
  const std::string name =
      "zel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // Must come before the fork: jackd gets no name among its arguments and takes it from the
  // inherited environment.
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  // libjack reports failed connection attempts on the console while the server starts.
  jack_set_error_function(ignoreJackLine);
  jack_set_info_function(ignoreJackLine);

  std::vector<std::string> args = {"jackd", "--no-realtime"};
  args.insert(args.end(), options.begin(), options.end());
  for (const char* a : {"-d", "dummy", "-C", "2", "-P", "2"}) args.emplace_back(a);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here to execvp.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // A child of its own rather than posix_spawn: it is told to end with this process, so that
  // a test that crashes leaves no server behind.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    failure_ = std::string("jackd cannot start: ") + std::strerror(errno);
    return;
  }
  if (pid_ == 0) {
    // Only system calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would come; the changed parent pid
    // shows it.
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp("jackd", argv.data());
    _exit(127);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (serverAnswers()) return;
    if (exited(pid_)) {
      pid_ = -1;
      failure_ = "jackd cannot start: it ended before it answered (is jackd1 installed?)";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  failure_ = "jackd cannot start: it did not answer within 10 seconds";
  stop();
}

JackServer::~JackServer() { stop(); }

void JackServer::stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!exited(pid_)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

}  // namespace zel::test
