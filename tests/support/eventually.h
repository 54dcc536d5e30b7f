#pragma once

// Waiting for what another thread or process does: poll a condition until it holds, up to a limit
// far above what it takes, so that a slow machine only takes longer and a hang fails the test.

#include <chrono>
#include <thread>

namespace zel::test {

// Polls `done` every `interval` until it holds; false after `limit`.
template <typename Predicate>
bool eventually(Predicate done, std::chrono::milliseconds limit,
                std::chrono::milliseconds interval = std::chrono::milliseconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}

}  // namespace zel::test
