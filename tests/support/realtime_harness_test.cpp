/*
 * Checks the counters against small workloads whose least number of allocations, frees, locks and
 * waits is known. The same two helpers run on an armed thread, on a second thread while the first
 * is armed, and on a disarmed thread, so that both counting and not counting are covered.
 */
#include "tests/support/realtime_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zel::test {
namespace {

// Keeps the optimiser from removing a new/delete pair.
void* volatile sink = nullptr;

void allocateAndFree() {
  auto block = std::make_unique<std::vector<int>>(100);
  // The volatile store makes the pointer observable, so the allocation has to happen.
  sink = block.get();
  void* raw = std::malloc(64);
  sink = raw;
  std::free(raw);
}

void lockAndWait() {
  std::mutex mutex;
  std::condition_variable condition;
  std::unique_lock lock(mutex);
  // Nobody notifies the condition, so the wait ends by timeout or a spurious wakeup; either way it
  // was entered and counted.
  condition.wait_for(lock, std::chrono::microseconds(1));
}

class RealtimeHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realtimeHarnessAvailable()) GTEST_SKIP() << "sanitizer builds own malloc and pthreads";
  }
};

TEST_F(RealtimeHarness, CountsAllocationsAndFreesOnAnArmedThread) {
  armRealtimeCounters();
  allocateAndFree();
  const RealtimeCounts counts = disarmRealtimeCounters();
  // Lower bounds, since the standard library may allocate more than the code asks for.
  EXPECT_GE(counts.allocations, 3u);  // the vector object, its elements, the malloc
  EXPECT_GE(counts.frees, 3u);
  EXPECT_EQ(counts.locks, 0u);
}

TEST_F(RealtimeHarness, CountsLocksAndWaitsOnAnArmedThread) {
  armRealtimeCounters();
  lockAndWait();
  const RealtimeCounts counts = disarmRealtimeCounters();
  EXPECT_GE(counts.locks, 1u);
  EXPECT_GE(counts.waits, 1u);
}

TEST_F(RealtimeHarness, IgnoresOtherThreadsAndUnarmedWork) {
  std::atomic<bool> go{false}, done{false};
  std::thread other([&] {  // made before arming: creating a thread allocates
    while (!go.load()) std::this_thread::yield();
    allocateAndFree();
    lockAndWait();
    done.store(true);
  });
  armRealtimeCounters();
  // Released only after arming, and done is seen before disarming, so the other thread's work
  // falls wholly inside the armed period.
  go.store(true);
  while (!done.load()) std::this_thread::yield();
  const RealtimeCounts armedCounts = disarmRealtimeCounters();
  other.join();
  EXPECT_EQ(armedCounts, RealtimeCounts{});

  allocateAndFree();  // disarmed now; a fresh arm starts from zero
  armRealtimeCounters();
  EXPECT_EQ(disarmRealtimeCounters(), RealtimeCounts{});
}

}  // namespace
}  // namespace zel::test
