// The audio thread's side of every hand-off, and the user-interface side too, must neither
// allocate nor lock.

#include <gtest/gtest.h>

#include "core/api/command_ring.h"
#include "core/api/deck_status.h"
#include "core/api/mixer_status.h"
#include "core/api/triple_buffer.h"
#include "tests/support/realtime_harness.h"

namespace zel::core::api {
namespace {

TEST(HandoffRealtime, PushPopWriteAndReadNeitherAllocateNorLock) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "no harness under sanitizers";
  CommandRing ring;
  TripleBuffer<DeckStatus> deck(DeckStatus{.deck = DeckId{1}});
  TripleBuffer<MixerStatus> mixer;

  // Armed after the ring and the buffers are built, so whatever their constructors do is not
  // counted.
  zel::test::armRealtimeCounters();
  EngineCommand out;
  double sum = 0;
  for (int i = 0; i < 1000; ++i) {
    // Pushes until the full ring refuses, then pops until it is empty, so the refusing push and
    // the failing pop run under the counters too.
    while (ring.push(ScratchCommand{DeckId{1}, 0.5f, true})) {
    }
    while (ring.pop(out)) sum += std::get<ScratchCommand>(out).velocity;
    DeckStatus& slot = deck.writeSlot();
    slot.position = i;
    deck.publish();
    mixer.write(MixerStatus{.crossfader = 0.5f});
    sum += deck.read().position + mixer.read().crossfader;
  }
  // Disarmed before the expectations, so that GoogleTest's own work stays out of the counts.
  const auto counts = zel::test::disarmRealtimeCounters();
  EXPECT_EQ(counts, zel::test::RealtimeCounts{});
  EXPECT_GT(sum, 0);
}

}  // namespace
}  // namespace zel::core::api
