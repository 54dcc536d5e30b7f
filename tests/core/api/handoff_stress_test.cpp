// Two threads on the command ring and on a triple buffer, as the user-interface thread and the
// audio thread use them. Run under ThreadSanitizer in CI (label concurrency).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/api/command_ring.h"
#include "core/api/triple_buffer.h"

namespace zel::core::api {
namespace {

TEST(CommandRingStress, NothingLostNothingReordered) {
  constexpr int count = 300000;
  CommandRing ring;
  std::thread producer([&] {
    for (int i = 0; i < count;) {
      if (ring.push(SeekCommand{DeckId{1}, static_cast<double>(i)})) ++i;
      else std::this_thread::yield();
    }
  });
  int expected = 0;
  EngineCommand out;
  while (expected < count) {
    if (!ring.pop(out)) {
      std::this_thread::yield();
      continue;
    }
    const auto* seek = std::get_if<SeekCommand>(&out);
    ASSERT_NE(seek, nullptr);
    ASSERT_EQ(seek->seconds, expected);
    ++expected;
  }
  producer.join();
  EXPECT_FALSE(ring.pop(out));
}

// A record whose fields must always agree: a torn read would mix two writes.
struct Record {
  std::uint64_t sequence = 0;
  std::uint64_t copy = 0;
  double twice = 0;
};

TEST(TripleBufferStress, ReaderSeesWholeRecordsInOrderAndTheLastOneAtTheEnd) {
  constexpr std::uint64_t count = 300000;
  TripleBuffer<Record> buffer;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (std::uint64_t i = 1; i <= count; ++i) {
      Record& slot = buffer.writeSlot();
      slot.sequence = i;
      slot.copy = i;
      slot.twice = 2.0 * static_cast<double>(i);
      buffer.publish();
    }
    done.store(true, std::memory_order_release);
  });
  std::uint64_t last = 0;
  while (!done.load(std::memory_order_acquire)) {
    const Record& r = buffer.read();
    ASSERT_EQ(r.sequence, r.copy);
    ASSERT_EQ(r.twice, 2.0 * static_cast<double>(r.sequence));
    ASSERT_GE(r.sequence, last);
    last = r.sequence;
  }
  writer.join();
  EXPECT_EQ(buffer.read().sequence, count);
}

}  // namespace
}  // namespace zel::core::api
