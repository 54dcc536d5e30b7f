#pragma once

// Counts what the audio thread may not do: allocate, free, lock or wait. The test executable
// interposes malloc, calloc, realloc, free, the aligned allocators, operator new and delete, and
// the pthread mutex, read-write lock, condition and semaphore waits; each thread counts only
// while it is armed. Under AddressSanitizer or ThreadSanitizer, which own these functions
// themselves, nothing is interposed and `realtimeHarnessAvailable()` is false.

#include <cstdint>

namespace zel::test {

struct RealtimeCounts {
  std::uint64_t allocations = 0;  // malloc, calloc, realloc, aligned allocations, operator new
  std::uint64_t frees = 0;        // free of a non-null pointer, operator delete
  std::uint64_t locks = 0;        // mutex and read-write lock acquisitions, also tried ones
  std::uint64_t waits = 0;        // condition and semaphore waits

  std::uint64_t total() const { return allocations + frees + locks + waits; }
  bool operator==(const RealtimeCounts&) const = default;
};

bool realtimeHarnessAvailable();

// Arms counting on the calling thread, with its counts reset to zero.
void armRealtimeCounters();
// Stops counting on the calling thread and returns what it counted since it was armed.
RealtimeCounts disarmRealtimeCounters();

// Arms the calling thread for its lifetime.
class RealtimeScope {
 public:
  RealtimeScope() { armRealtimeCounters(); }
  ~RealtimeScope() { disarmRealtimeCounters(); }
  RealtimeScope(const RealtimeScope&) = delete;
  RealtimeScope& operator=(const RealtimeScope&) = delete;
};

}  // namespace zel::test
