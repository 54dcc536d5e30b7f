#include "player_ui/sdl/app/short_turns.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace zel::player_ui::sdl {
namespace {

// The calling thread's turn in ns, as the kernel's scheduler shows it; none where it does not
// (a kernel without the scheduler's debug view, or before turns of a chosen length).
std::optional<long long> shownTurn() {
  std::ifstream sched("/proc/thread-self/sched");
  for (std::string line; std::getline(sched, line);) {
    if (line.rfind("se.slice", 0) != 0) continue;
    return std::stoll(line.substr(line.find(':') + 1));
  }
  return std::nullopt;
}

// Turns of a chosen length came with Linux 6.12; older kernels take the request and keep theirs.
bool kernelTakesChosenTurns() {
  utsname system{};
  if (uname(&system) != 0) return false;
  int major = 0;
  int minor = 0;
  if (std::sscanf(system.release, "%d.%d", &major, &minor) != 2) return false;
  return major > 6 || (major == 6 && minor >= 12);
}

int niceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

// Each case runs in a thread of its own, so that the test program's threads keep their turns.
template <typename Body>
void inOwnThread(Body body) {
  std::thread(body).join();
}

TEST(ShortTurnsTest, OnlyTheCallingThreadGetsThemAndItsNiceValueStays) {
  inOwnThread([] {
    const std::optional<long long> before = shownTurn();
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 3), 0);
    ASSERT_TRUE(askForShortTurns(std::chrono::microseconds(300)));
    EXPECT_EQ(niceOfThisThread(), 3) << "a user's nice value is theirs";
    EXPECT_EQ(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
    if (!before || !kernelTakesChosenTurns()) GTEST_SKIP() << "this kernel shows no chosen turn";
    EXPECT_EQ(shownTurn(), 300'000);
    std::optional<long long> started;
    std::thread([&] { started = shownTurn(); }).join();
    EXPECT_EQ(started, before) << "a thread started later keeps the kernel's turns";
  });
}

TEST(ShortTurnsTest, AnotherSchedulingPolicyIsLeftAsItIs) {
  inOwnThread([] {
    const std::optional<long long> before = shownTurn();
    const sched_param none{};
    ASSERT_EQ(sched_setscheduler(0, SCHED_BATCH, &none), 0);
    ASSERT_TRUE(askForShortTurns(std::chrono::microseconds(300)));
    EXPECT_EQ(sched_getscheduler(0), SCHED_BATCH);
    EXPECT_EQ(shownTurn(), before);
  });
}

}  // namespace
}  // namespace zel::player_ui::sdl
