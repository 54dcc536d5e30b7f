#include "core/api/triple_buffer.h"

#include <gtest/gtest.h>

#include "core/api/deck_status.h"
#include "core/api/mixer_status.h"

namespace zel::core::api {
namespace {

TEST(TripleBuffer, ReadsTheInitialRecordBeforeAnyWrite) {
  TripleBuffer<MixerStatus> buffer(MixerStatus{.fourChannelOutput = true});
  EXPECT_TRUE(buffer.read().fourChannelOutput);
  EXPECT_EQ(buffer.read().masterVolume, 1);
}

TEST(TripleBuffer, GivesOnlyTheNewestOfTwoWrites) {
  TripleBuffer<int> buffer(0);
  buffer.write(1);
  buffer.write(2);
  EXPECT_EQ(buffer.read(), 2);
}

TEST(TripleBuffer, RepeatsTheLastRecordWhenNothingIsNew) {
  TripleBuffer<DeckStatus> buffer(DeckStatus{.deck = DeckId{1}});
  buffer.write(DeckStatus{.deck = DeckId{1}, .position = 4.5});
  EXPECT_EQ(buffer.read().position, 4.5);
  EXPECT_EQ(buffer.read().position, 4.5);
}

TEST(TripleBuffer, FollowsAnInterleavedSequenceOfWritesAndReads) {
  // Each step writes some values (none to many) then reads; the read is the last value written,
  // or the previous read when nothing was written. This walks the three slots through every
  // combination of who holds which.
  TripleBuffer<int> buffer(-1);
  int value = 0, lastRead = -1;
  for (int step = 0; step < 300; ++step) {
    const int writes = (step * 7) % 4;
    for (int i = 0; i < writes; ++i) buffer.write(++value);
    if (writes > 0) lastRead = value;
    ASSERT_EQ(buffer.read(), lastRead) << "step " << step;
  }
}

TEST(TripleBuffer, WriterSlotCanBeFilledInPlace) {
  TripleBuffer<DeckStatus> buffer;
  DeckStatus& slot = buffer.writeSlot();
  slot.playing = true;
  slot.cueRevision = 7;
  buffer.publish();
  EXPECT_TRUE(buffer.read().playing);
  EXPECT_EQ(buffer.read().cueRevision, 7u);
}

}  // namespace
}  // namespace zel::core::api
