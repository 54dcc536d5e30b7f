/*
 * Checks a stereo peak meter that holds the largest magnitude of each channel and lets it fall by
 * 20 dB in 1.7 seconds. Each call to process() takes interleaved left and right samples, decays
 * the held peaks by the chunk's length and keeps whichever is larger, the decayed peak or the
 * chunk's own. The peaks carry over from call to call, so the order of the chunks matters within a
 * test.
 */
#include "core/engine/peak_meter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zel::core::engine {
namespace {

constexpr std::uint32_t rate = 48000;

TEST(PeakMeter, HoldsTheLargestMagnitudeOfEachChannel) {
  PeakMeter meter(rate);
  EXPECT_EQ(meter.peakLeft, 0.0f);
  EXPECT_EQ(meter.peakRight, 0.0f);
  // Four frames of left and right: the left peak comes from -0.8 and the right one from 0.3 and
  // -0.3, so the sign must be dropped before comparing.
  const std::vector<float> chunk = {0.1f, 0.2f, -0.8f, 0.05f, 0.3f, -0.3f, 0.0f, 0.25f};
  meter.process(chunk);
  EXPECT_EQ(meter.peakLeft, 0.8f);
  EXPECT_EQ(meter.peakRight, 0.3f);
}

TEST(PeakMeter, FallsBy20DecibelsIn1Point7SecondsWhateverTheChunkSize) {
  const std::uint64_t silentFrames = 81600;  // 1.7 s at 48 kHz
  for (const std::size_t chunkFrames : {1, 64, 128, 256, 1000, 81600}) {
    PeakMeter meter(rate);
    meter.process(std::vector<float>{1.0f, -0.5f});
    const std::vector<float> silence(2 * chunkFrames, 0.0f);
    for (std::uint64_t done = 0; done < silentFrames;) {
      // The last piece is cut to what remains, so that the silence totals exactly 81600 frames:
      // chunks of 1000 end with one of 600.
      const std::size_t n = std::min<std::uint64_t>(chunkFrames, silentFrames - done);
      meter.process(std::span<const float>(silence).first(2 * n));
      done += n;
    }
    // Within 0.3 %: the per-chunk factor is applied in single precision, which tells most at
    // one frame per chunk.
    EXPECT_NEAR(meter.peakLeft, 0.1f, 3e-4f) << chunkFrames << "-frame chunks";
    EXPECT_NEAR(meter.peakRight, 0.05f, 1.5e-4f) << chunkFrames << "-frame chunks";
  }
}

TEST(PeakMeter, TakesALouderPeakAtOnceAndLetsAQuieterOneWaitForTheDecay) {
  struct Step {
    float level;     // every sample of a 480-frame chunk (10 ms)
    float expected;  // the held peak afterwards
  };
  // The exponent is -480 / 81600, which gives a factor of about 0.9866 per chunk, so a held 0.5
  // falls to about 0.4933.
  const float fall = static_cast<float>(std::pow(10.0, -480.0 / (1.7 * rate)));  // per chunk
  const std::vector<Step> steps = {
      {0.5f, 0.5f},
      {0.2f, 0.5f * fall},           // quieter: the old peak decays
      {0.9f, 0.9f},                  // louder: taken at once
      {0.9f * fall, 0.9f * fall},    // equal to the decayed peak
      {-1.0f, 1.0f},                 // magnitude counts
  };
  PeakMeter meter(rate);
  for (const Step& s : steps) {
    meter.process(std::vector<float>(2 * 480, s.level));
    EXPECT_FLOAT_EQ(meter.peakLeft, s.expected) << "level " << s.level;
    EXPECT_FLOAT_EQ(meter.peakRight, s.expected) << "level " << s.level;
  }
}

TEST(PeakMeter, AnEmptyChunkKeepsThePeakAndANanSampleIsPassedOver) {
  PeakMeter meter(rate);
  meter.process(std::vector<float>{0.6f, 0.4f});
  meter.process(std::span<const float>{});
  EXPECT_EQ(meter.peakLeft, 0.6f);
  EXPECT_EQ(meter.peakRight, 0.4f);
  // The left channel sees NaN and 0.1. Two frames of decay take its 0.6 to about 0.59997, which
  // the two bounds below enclose.
  meter.process(std::vector<float>{NAN, 0.7f, 0.1f, NAN});
  EXPECT_FALSE(std::isnan(meter.peakLeft));
  EXPECT_FALSE(std::isnan(meter.peakRight));
  EXPECT_EQ(meter.peakRight, 0.7f);
  EXPECT_LT(meter.peakLeft, 0.6f);
  EXPECT_GT(meter.peakLeft, 0.59f);
}

TEST(PeakMeter, DecayFollowsTheSampleRate) {
  for (const std::uint32_t r : {22050u, 44100u, 48000u, 96000u}) {
    const PeakMeter meter(r);
    // decay is the factor for one frame. The narrow bound needs more than single precision: a
    // rounding error of up to 3e-8 per frame could grow to about 2e-4 over 81600 frames.
    EXPECT_NEAR(std::pow(meter.decay, 1.7 * r), 0.1, 1e-9) << r << " Hz";
  }
}

}  // namespace
}  // namespace zel::core::engine
