#include "player_ui/sdl/app/short_turns.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zel::player_ui::sdl {
namespace {

// The kernel's struct sched_attr (linux/sched/types.h, which clashes with glibc's sched.h).
struct SchedAttr {
  std::uint32_t size = sizeof(SchedAttr);
  std::uint32_t policy = 0;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtime = 0;  // for the normal policy: the length of a turn, in ns
  std::uint64_t deadline = 0;
  std::uint64_t period = 0;
  std::uint32_t utilMin = 0;
  std::uint32_t utilMax = 0;
};

constexpr std::uint64_t resetOnFork = 0x01;  // SCHED_FLAG_RESET_ON_FORK

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::expected<void, std::string> askForShortTurns(std::chrono::microseconds turn) {
  SchedAttr attr;
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0)
    return std::unexpected(failure("cannot read the thread's scheduling"));
  if (attr.policy != SCHED_OTHER) return {};
  attr.size = sizeof attr;
  attr.runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(turn).count());
  // Only this thread: the audio core's, the library's and the rasteriser's threads keep theirs.
  attr.flags = resetOnFork;
  if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0)
    return std::unexpected(failure("cannot ask for short turns"));
  return {};
}

}  // namespace zel::player_ui::sdl
