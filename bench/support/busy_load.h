#pragma once

// A machine made busy for a benchmark, as a parallel build makes it: one process per processor
// that only spins, started by fork and ended by its pid when the load is dropped.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace zel::bench {

class BusyLoad {
 public:
  // One spinning process per processor; fewer when fork fails.
  BusyLoad() {
    const unsigned count = std::max(std::thread::hardware_concurrency(), 1u);
    for (unsigned i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid < 0) break;
      if (pid == 0) {
        // The child of a threaded process may only do what needs no lock: it spins until killed.
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      children_.push_back(pid);
    }
  }
  ~BusyLoad() {
    for (const pid_t pid : children_) kill(pid, SIGKILL);
    for (const pid_t pid : children_) waitpid(pid, nullptr, 0);
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

  std::size_t processes() const { return children_.size(); }

 private:
  std::vector<pid_t> children_;
};

// The kernel's load average over the last minute, as /proc/loadavg tells it; 0 when unknown.
inline double loadAverage() {
  std::ifstream file("/proc/loadavg");
  double minute = 0;
  file >> minute;
  return minute;
}

}  // namespace zel::bench
