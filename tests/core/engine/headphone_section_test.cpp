/*
 * Checks how the headphone signal is made: the cue and master buses are blended by the mix, scaled
 * by the volume and then limited. The setters clamp and store their values, and process moves one
 * ramp per bus to the gains those values imply. A new section starts with the cue at full gain and
 * the master at 0, so a changed setting needs one chunk to arrive. Tests that want settled levels
 * either process twice or preset the ramps.
 */
#include "core/engine/headphone_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zel::core::engine {
namespace {

constexpr std::uint32_t rate = 48000;
constexpr std::size_t chunk = 128;

std::vector<float> filled(std::size_t frames, float left, float right) {
  std::vector<float> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[2 * i] = left;
    samples[2 * i + 1] = right;
  }
  return samples;
}

TEST(HeadphoneSection, BlendsCueAndMasterAtTheMixAndVolume) {
  struct Case {
    float mix;
    float volume;
    float left;  // with the cue bus at 0.4 / -0.2 and the master at 0.2 / 0.6
    float right;
  };
  // The cue gain is (1 - mix) * volume and the master gain is mix * volume. At mix 0.5 and volume
  // 0.5 both are 0.25, so the left is 0.1 + 0.05 = 0.15 and the right -0.05 + 0.15 = 0.1. The
  // settled levels stay below full scale, which keeps the limiter out of the result.
  const std::vector<Case> cases = {
      {0, 1, 0.4f, -0.2f},                 // cue only
      {1, 1, 0.2f, 0.6f},                  // master only
      {0.5f, 1, 0.3f, 0.2f},               // half the cue and half the master
      {0.5f, 0.5f, 0.15f, 0.1f},
      {0.25f, 0.8f, 0.28f, 0.0f},          // 0.6 x cue + 0.2 x master
      {0, 0, 0, 0},
      {1, 0, 0, 0},
  };
  const std::vector<float> cue = filled(chunk, 0.4f, -0.2f);
  const std::vector<float> master = filled(chunk, 0.2f, 0.6f);
  for (const Case& c : cases) {
    HeadphoneSection headphones(rate);
    headphones.setMix(c.mix);
    headphones.setVolume(c.volume);
    std::vector<float> out(2 * chunk);
    headphones.process(cue, master, out);  // ramps from the defaults
    headphones.process(cue, master, out);  // steady
    for (std::size_t i = 0; i < chunk; ++i) {
      ASSERT_NEAR(out[2 * i], c.left, 1e-6f) << "mix " << c.mix << " volume " << c.volume;
      ASSERT_NEAR(out[2 * i + 1], c.right, 1e-6f) << "mix " << c.mix << " volume " << c.volume;
    }
  }
}

TEST(HeadphoneSection, RampsFromCueToMasterOverOneChunk) {
  HeadphoneSection headphones(rate);
  headphones.setMix(1);
  const std::vector<float> cue = filled(4, 1.0f, 1.0f);
  const std::vector<float> master = filled(4, -0.5f, -0.5f);
  std::vector<float> out(2 * 4);
  headphones.process(cue, master, out);
  // The master gain mirrors these because the volume is still 1 and the two gains then sum to 1.
  // The first frame is 0.75 - 0.5 * 0.25 = 0.625.
  const float cueGains[] = {0.75f, 0.5f, 0.25f, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    const float masterGain = 1 - cueGains[i];
    EXPECT_FLOAT_EQ(out[2 * i], cueGains[i] - 0.5f * masterGain) << "frame " << i;
  }
  EXPECT_EQ(headphones.cueRamp.current, 0.0f);
  EXPECT_EQ(headphones.masterRamp.current, 1.0f);
}

TEST(HeadphoneSection, OverwritesTheBufferAndLimitsTheResult) {
  HeadphoneSection headphones(rate);
  headphones.setMix(0.5f);
  // Both ramps are placed on their targets so that the very first frame is already at the settled
  // gains. With the default ramps the cue would start near 1 and the peak would not be 1.4.
  headphones.cueRamp = {0.5f, 0.5f};
  headphones.masterRamp = {0.5f, 0.5f};
  const std::vector<float> cue = filled(chunk, 1.8f, 0.2f);
  const std::vector<float> master = filled(chunk, 1.0f, 0.2f);
  std::vector<float> out = filled(chunk, 7.0f, 7.0f);  // whatever the last chunk left there
  headphones.process(cue, master, out);
  EXPECT_FLOAT_EQ(out[0], 1.0f) << "0.9 + 0.5 = 1.4, limited";
  // The right channel sums to just 0.1 + 0.1 = 0.2 but is turned down as well, since one limiter
  // gain serves both channels and keeps their balance.
  EXPECT_FLOAT_EQ(out[1], 0.2f / 1.4f);
  EXPECT_FLOAT_EQ(headphones.limiter.gain, 1 / 1.4f);
  for (float s : out) ASSERT_LE(std::abs(s), 1.0f);
}

TEST(HeadphoneSection, ClampsMixAndVolume) {
  struct Case {
    float sent;
    float stored;
  };
  // Both settings share the range 0 to 1, so one value is sent to both setters. Values inside the
  // range must be stored unchanged, hence the exact comparison.
  for (const Case c : {Case{-2, 0}, Case{0, 0}, Case{0.7f, 0.7f}, Case{1, 1}, Case{3, 1}}) {
    HeadphoneSection headphones(rate);
    headphones.setMix(c.sent);
    headphones.setVolume(c.sent);
    EXPECT_EQ(headphones.mix, c.stored) << c.sent;
    EXPECT_EQ(headphones.volume, c.stored) << c.sent;
  }
}

}  // namespace
}  // namespace zel::core::engine
