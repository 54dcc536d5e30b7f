/*
 * Checks how many peak entries a track of a given length gets, and that they all start at zero.
 */
#include "core/api/track_peaks.h"

#include <gtest/gtest.h>

namespace zel::core::api {
namespace {

TEST(TrackPeaks, HasOneEntryPer256FramesRoundedUp) {
  struct Case {
    std::uint64_t frames;
    std::size_t entries;
  };
  // 48000 frames are 187.5 blocks of 256, so 188 entries.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{256, 1}, Case{257, 2}, Case{512, 2},
                       Case{513, 3}, Case{48000, 188}}) {
    TrackPeaks peaks(c.frames);
    EXPECT_EQ(peaks.entryCount(), c.entries) << c.frames << " frames";
    for (std::size_t i = 0; i < peaks.entryCount(); ++i) EXPECT_EQ(peaks.entry(i), 0u);
  }
}

}  // namespace
}  // namespace zel::core::api
