/*
 * Drives the ring from a single thread and checks how many samples each call moves, their order
 * and the counts. Push, pop and skip return what they really moved, which may be less than asked
 * or 0.
 */
#include "core/decode/sample_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zel::core::decode {
namespace {

TEST(SampleRing, CapacityIsTheNextPowerOfTwoAndAtLeastTwo) {
  struct Case {
    std::size_t asked, capacity;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4096, 4096},
                        Case{4097, 8192}, Case{96000, 131072}}) {
    SampleRing ring(c.asked);
    EXPECT_EQ(ring.capacity(), c.capacity) << c.asked;
    EXPECT_EQ(ring.writable(), c.capacity);
    EXPECT_EQ(ring.readable(), 0u);
  }
}

TEST(SampleRing, KeepsOrderAcrossTheWrap) {
  SampleRing ring(8);
  std::vector<float> in(6), out(6);
  // With 8 slots the rounds start at slots 0, 6, 4 and 2, then at 0 again.
  float next = 0, expected = 0;
  // Pieces of 6 in a ring of 8 wrap at a different place every round.
  for (int round = 0; round < 20; ++round) {
    for (float& v : in) v = next++;
    ASSERT_EQ(ring.push(in), 6u);
    ASSERT_EQ(ring.pop(out), 6u);
    for (float v : out) ASSERT_EQ(v, expected++);
  }
  // The counts are running totals, 20 * 6, and do not wrap at the capacity.
  EXPECT_EQ(ring.writeCount(), 120u);
  EXPECT_EQ(ring.readCount(), 120u);
}

TEST(SampleRing, PushPopAndSkipStopAtWhatIsThere) {
  SampleRing ring(8);
  std::vector<float> ten(10);
  std::iota(ten.begin(), ten.end(), 0.0f);
  EXPECT_EQ(ring.push(ten), 8u);  // full
  EXPECT_EQ(ring.writable(), 0u);
  EXPECT_EQ(ring.push(ten), 0u);
  EXPECT_EQ(ring.skip(3), 3u);
  EXPECT_EQ(ring.readable(), 5u);
  std::vector<float> out(10, -1);
  EXPECT_EQ(ring.pop(out), 5u);
  EXPECT_EQ(out[0], 3.0f);
  EXPECT_EQ(out[4], 7.0f);
  // Pop leaves the output beyond its returned count untouched.
  EXPECT_EQ(out[5], -1.0f);
  EXPECT_EQ(ring.skip(100), 0u);
  EXPECT_EQ(ring.pop(out), 0u);
}

}  // namespace
}  // namespace zel::core::decode
