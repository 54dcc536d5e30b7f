/*
 * Checks a stereo limiter that works in place and holds samples between -1 and 1. The louder
 * channel of a frame sets a target gain of 1 / peak, at most 1, and both channels are scaled
 * alike. A lower target is taken at once, while a higher one is approached by releaseCoefficient
 * per frame. The gain stays in the object between process calls, so results depend on earlier
 * chunks and a test that needs a gain of 1 starts with a new Limiter.
 */
#include "core/engine/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace zel::core::engine {
namespace {

constexpr std::uint32_t rate = 48000;

TEST(Limiter, AttacksAtOnceAndReleasesTowardsTheNewTarget) {
  struct Frame {
    float left;
    float right;
    float gain;  // the limiter's gain after the frame; the output is the input times it
  };
  Limiter probe(rate);
  // Read from a separate limiter at the same rate, so the expected release gains follow the real
  // coefficient.
  const float c = probe.releaseCoefficient;
  // The rows form one sequence through a single limiter. In a release the gap to the target
  // shrinks by the factor c: after 0.25 the target 1/3 leaves a gap of 1/12, so the gain becomes
  // 1/3 - c / 12. The last row starts from that gain and heads for 1.
  const std::vector<Frame> frames = {
      {0.5f, -0.5f, 1},              // below full scale: untouched
      {1.0f, -1.0f, 1},              // at full scale: untouched
      {2.0f, -1.0f, 0.5f},           // peak 2: down to 0.5 on this very frame
      {-4.0f, 1.0f, 0.25f},          // louder still: down again at once
      {3.0f, 0.0f, 1.0f / 3 - (1.0f / 3 - 0.25f) * c},  // quieter: releases towards 1/3
      {0.5f, 0.5f, 1 - (1 - (1.0f / 3 - (1.0f / 3 - 0.25f) * c)) * c},  // towards 1
  };
  Limiter limiter(rate);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::vector<float> frame = {frames[i].left, frames[i].right};
    limiter.process(frame);
    EXPECT_FLOAT_EQ(limiter.gain, frames[i].gain) << "frame " << i;
    // No gain in the table exceeds 1 / peak, so the clamp matters just for rounding at full scale.
    EXPECT_FLOAT_EQ(frame[0], std::clamp(frames[i].left * frames[i].gain, -1.0f, 1.0f)) << "frame " << i;
    EXPECT_FLOAT_EQ(frame[1], std::clamp(frames[i].right * frames[i].gain, -1.0f, 1.0f)) << "frame " << i;
  }
}

TEST(Limiter, RecoversWithATimeConstantOf100Milliseconds) {
  struct Case {
    std::uint32_t rate;
    std::size_t framesAfterPeak;
  };
  // The time is frames divided by rate, so 4800 at 48000 and 4410 at 44100 are both 100 ms and
  // expect the same gain, 1 - 0.5 / e, about 0.816.
  const std::vector<Case> cases = {{48000, 1}, {48000, 480}, {48000, 4800}, {48000, 14400},
                                   {48000, 48000}, {44100, 4410}};
  for (const Case& c : cases) {
    Limiter limiter(c.rate);
    std::vector<float> buffer = {2.0f, 2.0f};
    limiter.process(buffer);
    ASSERT_EQ(limiter.gain, 0.5f);
    // At 0.1 the target stays 1 throughout, so the gain follows the release curve alone.
    std::vector<float> quiet(2 * c.framesAfterPeak, 0.1f);
    limiter.process(quiet);
    // 1 - 0.5 e^(-t / 100 ms): at 100 ms the gap to 1 has shrunk to 1/e of what it was.
    const double seconds = static_cast<double>(c.framesAfterPeak) / c.rate;
    const double expected = 1 - 0.5 * std::exp(-seconds / 0.1);
    // Within the float resolution of a release step near 1.
    EXPECT_NEAR(limiter.gain, expected, 1.5e-4) << c.framesAfterPeak << " frames at " << c.rate;
    EXPECT_NEAR(quiet.back(), 0.1 * expected, 1.5e-5);
  }
}

TEST(Limiter, ComesBackToExactlyOneAfterAQuietStretch) {
  for (const std::uint32_t r : {44100u, 48000u, 96000u}) {
    Limiter limiter(r);
    std::vector<float> peak = {8.0f, 0.0f};
    limiter.process(peak);
    std::vector<float> quiet(2 * r, 0.25f);  // one second, ten time constants
    limiter.process(quiet);
    // Decay alone never arrives: from 0.125 the gap of 0.875 is still about 0.00004 after ten time
    // constants. The exact comparison demands that the limiter closes this rest, so that quiet
    // audio passes through unaltered.
    EXPECT_EQ(limiter.gain, 1.0f) << r << " Hz";
    EXPECT_EQ(quiet.back(), 0.25f) << r << " Hz";
  }
}

TEST(Limiter, ReleasesAcrossChunksAsInOne) {
  std::vector<float> signal(2 * 4096);
  // An amplitude of 1.8 crosses full scale again and again, so attacks and releases fall within
  // chunks as well as across their borders.
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = 1.8f * std::sin(0.013f * i);
  std::vector<float> whole = signal;
  Limiter one(rate);
  one.process(whole);

  std::vector<float> chunked = signal;
  Limiter many(rate);
  for (std::size_t start = 0; start < chunked.size(); start += 2 * 100) {
    // 4096 frames do not divide by 100, so the last chunk holds 96. Chunk lengths stay even, which
    // keeps left and right paired.
    const std::size_t n = std::min<std::size_t>(2 * 100, chunked.size() - start);
    many.process(std::span<float>(chunked).subspan(start, n));
  }
  EXPECT_EQ(whole, chunked);
  EXPECT_EQ(one.gain, many.gain);
}

TEST(Limiter, NeverLetsASampleOutsideFullScale) {
  // The fixed seed repeats the same samples on each run.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> level(-40.0f, 40.0f);
  Limiter limiter(rate);
  for (int chunk = 0; chunk < 50; ++chunk) {
    std::vector<float> buffer(2 * 256);
    for (float& s : buffer) s = level(random);
    limiter.process(buffer);
    // Stated as two comparisons that must hold, so a NaN fails as well.
    for (float s : buffer) ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << s;
    ASSERT_GT(limiter.gain, 0.0f);
    ASSERT_LE(limiter.gain, 1.0f);
  }
}

TEST(Limiter, TurnsNanIntoSilenceAndRecoversFromAnInfiniteSample) {
  Limiter limiter(rate);
  // Three frames. In the first, NaN becomes 0 and its partner passes at gain 1. An infinite peak
  // gives a target of 0, which silences the whole frame, including the infinite sample itself,
  // although infinity times 0 would be NaN.
  std::vector<float> frames = {NAN, 0.5f, INFINITY, 0.5f, 0.5f, -INFINITY};
  limiter.process(frames);
  const std::vector<float> expectedStart = {0.0f, 0.5f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < expectedStart.size(); ++i) EXPECT_EQ(frames[i], expectedStart[i]) << i;
  EXPECT_EQ(frames[4], 0.0f);
  EXPECT_EQ(frames[5], 0.0f);
  EXPECT_EQ(limiter.gain, 0.0f);

  // One second is ten time constants, enough to climb from a gain of 0 to above 0.99.
  std::vector<float> quiet(2 * 48000, 0.5f);
  limiter.process(quiet);
  EXPECT_GT(limiter.gain, 0.99f) << "the gain recovers and stays finite";
  for (float s : quiet) ASSERT_FALSE(std::isnan(s));
}

}  // namespace
}  // namespace zel::core::engine
