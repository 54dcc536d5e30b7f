/*
 * Checks a stereo gain ramp in its three forms: applied in place, mixed into a destination for a
 * given number of frames, and mixed over the frames two buffers share. One table of start gain,
 * target and resulting gains drives both the in-place and the mixing test, which holds the two
 * paths to the same curve. Buffers are interleaved left and right, two floats per frame. A call
 * that processes at least one frame leaves current on the target, and that kept state is what
 * joins one chunk to the next without a step.
 */
#include "core/engine/gain_ramp.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::core::engine {
namespace {

// The length of gains is also the number of frames processed. Frame i of n expects current +
// (target - current) * (i + 1) / n, so 0.2 to 0.8 over three frames moves by 0.2 and gives 0.4,
// 0.6, 0.8.
struct RampCase {
  float current;
  float target;
  std::vector<float> gains;  // the gain of every frame of one chunk
};

const std::vector<RampCase> rampCases = {
    {1, 0, {0.75f, 0.5f, 0.25f, 0}},       // a fade-out reaches 0 on the last frame
    {0, 1, {0.25f, 0.5f, 0.75f, 1}},       // a fade-in starts one step above 0
    {0.2f, 0.8f, {0.4f, 0.6f, 0.8f}},
    {1, 0, {0}},                           // one frame: straight to the target
    {0.5f, 0.5f, {0.5f, 0.5f, 0.5f}},      // nothing to ramp
    {1, 1, {1, 1}},
    {0, 0, {0, 0, 0}},
    {1, 1.0f / 3, {1 - 2.0f / 9, 1 - 4.0f / 9, 1.0f / 3}},  // the last frame is the target exactly
};

std::vector<float> filled(std::size_t frames, float left, float right) {
  std::vector<float> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[2 * i] = left;
    samples[2 * i + 1] = right;
  }
  return samples;
}

TEST(GainRamp, ScalesEveryFrameLinearlyUpToTheTarget) {
  for (const RampCase& c : rampCases) {
    const std::size_t frames = c.gains.size();
    GainRamp ramp{c.current, c.target};
    // A left input of 1 makes the output equal the gain itself, and the different right value
    // shows that both channels of a frame get the same gain.
    std::vector<float> buffer = filled(frames, 1.0f, -0.5f);
    applyGainRamp(ramp, buffer);
    for (std::size_t i = 0; i < frames; ++i) {
      EXPECT_FLOAT_EQ(buffer[2 * i], c.gains[i]) << c.current << " -> " << c.target << " frame " << i;
      EXPECT_FLOAT_EQ(buffer[2 * i + 1], -0.5f * c.gains[i]) << c.current << " -> " << c.target;
    }
    // Compared exactly, unlike the frames above: a sum of rounded steps may miss a target such as
    // 1/3 by a last bit. The index needs at least one frame, which each row of the table has.
    EXPECT_EQ(buffer[2 * (frames - 1)], c.target) << "the last frame sits on the target";
    EXPECT_EQ(ramp.current, c.target);
    EXPECT_EQ(ramp.target, c.target);
  }
}

TEST(GainRamp, MixesIntoTheDestinationWithTheSameGains) {
  for (const RampCase& c : rampCases) {
    const std::size_t frames = c.gains.size();
    GainRamp ramp{c.current, c.target};
    const std::vector<float> source = filled(frames, 0.5f, -1.0f);
    // Starts from 0.25 rather than 0 so that adding differs from overwriting. For 1 to 0 over four
    // frames, the first frame becomes 0.25 + 0.5 * 0.75 = 0.625 on the left and 0.25 - 0.75 = -0.5
    // on the right.
    std::vector<float> destination = filled(frames, 0.25f, 0.25f);
    mixWithRamp(ramp, frames, source, destination);
    for (std::size_t i = 0; i < frames; ++i) {
      EXPECT_FLOAT_EQ(destination[2 * i], 0.25f + 0.5f * c.gains[i]) << c.current << " -> " << c.target;
      EXPECT_FLOAT_EQ(destination[2 * i + 1], 0.25f - c.gains[i]) << c.current << " -> " << c.target;
    }
    EXPECT_EQ(ramp.current, c.target);
  }
}

TEST(GainRamp, OverNoFramesChangesNothing) {
  GainRamp ramp{1, 0};
  std::vector<float> empty;
  std::vector<float> destination = filled(4, 0.25f, 0.25f);
  const std::vector<float> source = filled(4, 1, 1);

  applyGainRamp(ramp, empty);
  mixWithRamp(ramp, 0, source, destination);
  mixSpanWithRamp(ramp, source, empty);
  std::vector<float> halfFrame = {0.5f};  // one float is no stereo frame
  applyGainRamp(ramp, halfFrame);

  // The ramp must still be pending after all four calls. Had one of them moved current to the
  // target, the next real chunk would jump from 1 to 0 instead of fading.
  EXPECT_EQ(ramp.current, 1.0f);
  EXPECT_EQ(ramp.target, 0.0f);
  EXPECT_EQ(destination, filled(4, 0.25f, 0.25f));
  EXPECT_EQ(halfFrame[0], 0.5f);
}

TEST(GainRamp, MixesOnlyTheFramesBothBuffersHold) {
  struct Case {
    std::size_t frames;       // asked for (mixWithRamp); 0 means mixSpanWithRamp
    std::size_t sourceFrames;
    std::size_t destinationFrames;
    std::size_t mixedFrames;  // the ramp is spread over these
  };
  // mixedFrames is the smallest of the sizes in play: asking for 8 with 4 source and 3 destination
  // frames mixes 3.
  const std::vector<Case> cases = {
      {0, 2, 4, 2}, {0, 4, 2, 2}, {0, 3, 3, 3}, {2, 4, 4, 2}, {8, 4, 3, 3}, {8, 2, 4, 2},
  };
  for (const Case& c : cases) {
    // With a source of 1 and a destination of 0, each mixed sample reads back the gain of its
    // frame.
    GainRamp ramp{0, 1};
    const std::vector<float> source = filled(c.sourceFrames, 1, 1);
    std::vector<float> destination = filled(c.destinationFrames, 0, 0);
    if (c.frames == 0) mixSpanWithRamp(ramp, source, destination);
    else mixWithRamp(ramp, c.frames, source, destination);
    for (std::size_t i = 0; i < c.destinationFrames; ++i) {
      // The ramp is spread over the mixed frames, not the requested ones: 8 asked with 2 in the
      // source gives 0.5 and 1, not 1/8 and 2/8. Destination frames past the mixed ones stay 0.
      const float expected = i < c.mixedFrames ? static_cast<float>(i + 1) / c.mixedFrames : 0.0f;
      EXPECT_FLOAT_EQ(destination[2 * i], expected) << "case " << c.frames << "/" << c.sourceFrames
                                                    << "/" << c.destinationFrames << " frame " << i;
    }
    EXPECT_EQ(ramp.current, 1.0f);
  }
}

TEST(GainRamp, ContinuesFromTheLastGainAcrossChunks) {
  GainRamp ramp{1, 0.5f};
  std::vector<float> first = filled(4, 1, 1);
  applyGainRamp(ramp, first);
  // Just the target changes here; current is still the 0.5 the first chunk ended on. The second
  // chunk therefore starts one step below it, at 0.375, and no gain is repeated or skipped at the
  // seam.
  ramp.target = 0;
  std::vector<float> second = filled(4, 1, 1);
  applyGainRamp(ramp, second);
  const float expected[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0};
  for (std::size_t i = 0; i < 8; ++i) {
    const float got = i < 4 ? first[2 * i] : second[2 * (i - 4)];
    EXPECT_FLOAT_EQ(got, expected[i]) << "frame " << i;
  }
}

}  // namespace
}  // namespace zel::core::engine
