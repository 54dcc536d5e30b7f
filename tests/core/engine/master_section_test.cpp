/*
 * Checks the master stage, which processes a stereo bus in place: volume first, then the limiter,
 * then the meter. setVolume stores a clamped target in volume, while gain holds the level reached
 * so far and moves to that target during the next process call. Both start so that a new section
 * passes quiet audio unchanged.
 */
#include "core/engine/master_section.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::core::engine {
namespace {

constexpr std::uint32_t rate = 48000;

TEST(MasterSection, RampsTheVolumeOverOneChunkThenHoldsIt) {
  MasterSection master(rate);
  master.setVolume(0.5f);
  std::vector<float> bus(2 * 4, 0.8f);
  master.process(bus);
  // From 1 to 0.5 over four frames is -0.125 per frame, which makes the first sample 0.8 * 0.875 =
  // 0.7.
  const float gains[] = {0.875f, 0.75f, 0.625f, 0.5f};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(bus[2 * i], 0.8f * gains[i]) << "frame " << i;
  EXPECT_EQ(master.gain, 0.5f);
  EXPECT_EQ(master.volume, 0.5f);

  std::vector<float> next(2 * 4, 0.8f);
  master.process(next);
  EXPECT_EQ(next, std::vector<float>(2 * 4, 0.4f));
}

TEST(MasterSection, LimitsAfterTheVolumeAndMetersAfterTheLimiter) {
  struct Case {
    const char* name;
    float volume;
    float level;        // every sample of the chunk
    float output;       // every sample after the section, once the volume has settled
    float limiterGain;
  };
  // The rows pin down the order. At volume 0.5 a level of 1.6 is 0.8 before it meets the limiter,
  // whose gain stays 1; limiting first would have pulled it to 0.625. A level of 3 still arrives
  // at 1.5 and needs 1 / 1.5.
  const std::vector<Case> cases = {
      {"quiet", 1, 0.5f, 0.5f, 1},
      {"peaking at 2 is limited at once", 1, 2.0f, 1.0f, 0.5f},
      {"turned down below full scale first", 0.5f, 1.6f, 0.8f, 1},
      {"turned down, still too hot", 0.5f, 3.0f, 1.0f, 1.0f / 1.5f},
      {"silent at volume 0", 0, 1.5f, 0, 1},
  };
  for (const Case& c : cases) {
    MasterSection master(rate);
    master.gain = c.volume;  // as if the volume had been set a chunk ago
    master.setVolume(c.volume);
    std::vector<float> bus(2 * 128, c.level);
    // One negative sample shows that the sign survives the section, while the meter reports
    // magnitudes.
    bus[1] = -c.level;
    master.process(bus);
    EXPECT_FLOAT_EQ(bus[0], c.output) << c.name;
    EXPECT_FLOAT_EQ(bus[1], -c.output) << c.name;
    EXPECT_FLOAT_EQ(bus.back(), c.output) << c.name;
    EXPECT_FLOAT_EQ(master.limiter.gain, c.limiterGain) << c.name;
    // The meter sees the limited signal: an input of 2 reads as 1.
    EXPECT_FLOAT_EQ(master.meter.peakLeft, c.output) << c.name;
    EXPECT_FLOAT_EQ(master.meter.peakRight, c.output) << c.name;
  }
}

TEST(MasterSection, ClampsTheVolume) {
  struct Case {
    float sent;
    float stored;
  };
  // Values outside 0 to 1 are stored as the nearer bound, so the volume can neither boost nor
  // invert the bus.
  for (const Case c : {Case{-1, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{7, 1}}) {
    MasterSection master(rate);
    master.setVolume(c.sent);
    EXPECT_EQ(master.volume, c.stored) << c.sent;
    EXPECT_EQ(master.gain, 1.0f) << "the ramp moves only when a chunk is processed";
  }
}

}  // namespace
}  // namespace zel::core::engine
