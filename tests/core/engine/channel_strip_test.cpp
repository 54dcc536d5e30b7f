/*
 * Feeds a constant stereo chunk through a channel strip and works out the gains from what lands in
 * the master and cue buses. Since deck and bus levels are constant, each left sample must equal
 * 0.1 + 0.5 × gain and each right sample 0.1 - 0.25 × gain. The strip carries its gains from one
 * chunk to the next and ramps to new ones over a single chunk, so the number of runs before a
 * check decides whether it sees a ramp or a steady level.
 */
#include "core/engine/channel_strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zel::core::engine {
namespace {

using api::CrossfaderMode;
using api::CrossfaderSide;

constexpr std::uint32_t rate = 48000;
constexpr std::size_t chunk = 256;
// 1/√2, the equal-power gain: 0.7071² is 0.5, half the power.
constexpr float centre = 0.70710677f;

std::vector<float> filled(std::size_t frames, float left, float right) {
  std::vector<float> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[2 * i] = left;
    samples[2 * i + 1] = right;
  }
  return samples;
}

// One strip fed a steady deck chunk (0.5 left, -0.25 right) into buses that already hold 0.1.
class ChannelStripTest : public ::testing::Test {
 protected:
  // Refills both buses on each call so nothing adds up between runs, while the strip keeps its
  // state: two calls act as two consecutive chunks. The 0.1 already there shows that the strip
  // adds to a bus instead of overwriting it.
  void run(ChannelStrip& strip, const Crossfader& fader) {
    master = filled(chunk, 0.1f, 0.1f);
    cue = filled(chunk, 0.1f, 0.1f);
    strip.process(deck, master, cue, fader);
  }

  // Sides that differ in size and sign, so swapped channels or a lost sign would show.
  const std::vector<float> deck = filled(chunk, 0.5f, -0.25f);
  std::vector<float> master;
  std::vector<float> cue;
};

TEST_F(ChannelStripTest, SendsToMasterAndCueWithTheGainsItsSettingsAskFor) {
  struct Case {
    const char* name;
    float volume;
    std::uint8_t assign;
    float position;
    std::uint8_t mode;
    bool headphoneCue;
    float cueLevel;
    float masterGain;
    float cueGain;
  };
  // For example, side B held on B with volume 0.8 gives 0.1 + 0.5 × 0.8 = 0.5 on the master's
  // left, although the fader stands at A's end.
  const std::vector<Case> cases = {
      {"defaults", 1, 0, 0, 0, false, 1, 1, 0},
      {"half volume, no side", 0.5f, 0, 1, 0, false, 1, 0.5f, 0},
      {"side A, fader on A", 1, 1, -1, 0, false, 1, 1, 0},
      {"side A, fader on B", 1, 1, 1, 0, false, 1, 0, 0},
      {"side B at the centre", 1, 2, 0, 0, false, 1, centre, 0},
      {"side B, volume 0.8, held on B against the fader", 0.8f, 2, -1, 2, false, 1, 0.8f, 0},
      {"side A held on B", 1, 1, -1, 2, false, 1, 0, 0},
      {"unknown side", 0.6f, 9, 1, 0, false, 1, 0.6f, 0},
      {"cued: ignores volume and crossfader", 0, 1, 1, 0, true, 0.6f, 0, 0.6f},
      {"cued at full level", 1, 2, 0, 0, true, 1, centre, 1},
      {"cued at level 0: silent in the headphones", 1, 0, 0, 0, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    ChannelStrip strip(rate);
    strip.volume = c.volume;
    // The braces also let through 9, which names no side and must leave the crossfader without
    // effect.
    strip.assign = CrossfaderSide{c.assign};
    strip.headphoneCue = c.headphoneCue;
    strip.cueLevel = c.cueLevel;
    const Crossfader fader{.position = c.position, .mode = CrossfaderMode{c.mode}};
    run(strip, fader);  // ramps from the defaults to the new gains
    run(strip, fader);  // steady
    for (std::size_t i = 0; i < chunk; ++i) {
      ASSERT_FLOAT_EQ(master[2 * i], 0.1f + 0.5f * c.masterGain) << c.name << ", frame " << i;
      ASSERT_FLOAT_EQ(master[2 * i + 1], 0.1f - 0.25f * c.masterGain) << c.name << ", frame " << i;
      ASSERT_FLOAT_EQ(cue[2 * i], 0.1f + 0.5f * c.cueGain) << c.name << ", frame " << i;
      ASSERT_FLOAT_EQ(cue[2 * i + 1], 0.1f - 0.25f * c.cueGain) << c.name << ", frame " << i;
    }
    EXPECT_FLOAT_EQ(strip.masterSend.current, c.masterGain) << c.name;
    EXPECT_FLOAT_EQ(strip.cueSend.current, c.cueGain) << c.name;
  }
}

TEST_F(ChannelStripTest, AVolumeChangeTakesExactlyOneChunkEndingOnItsLastFrame) {
  ChannelStrip strip(rate);
  strip.setVolume(0);
  run(strip, Crossfader{});
  for (std::size_t i = 0; i < chunk; ++i) {
    // The ramp moves from its first frame: frame 0 has gain 255/256, frame 127 has 0.5 (left 0.35)
    // and frame 255 has 0.
    const float gain = 1 - static_cast<float>(i + 1) / chunk;
    ASSERT_NEAR(master[2 * i], 0.1f + 0.5f * gain, 1e-6f) << "frame " << i;
    ASSERT_NEAR(master[2 * i + 1], 0.1f - 0.25f * gain, 1e-6f) << "frame " << i;
  }
  EXPECT_EQ(master[2 * (chunk - 1)], 0.1f) << "at 0 on the last frame";
  run(strip, Crossfader{});
  EXPECT_EQ(master, filled(chunk, 0.1f, 0.1f)) << "and silent from the next chunk on";
}

TEST_F(ChannelStripTest, AGainChangeMidRampContinuesFromTheGainReached) {
  ChannelStrip strip(rate);
  strip.assign = CrossfaderSide::a;
  Crossfader fader;
  fader.setPosition(1);  // A falls from 1 to 0 over the chunk
  run(strip, fader);
  fader.setPosition(-1);  // and rises back to 1 over the next
  run(strip, fader);
  // The first frame is one step up, gain 1/256, so about 0.102; a ramp restarted from 1 would give
  // about 0.6.
  EXPECT_NEAR(master[0], 0.1f + 0.5f / chunk, 1e-6f) << "starts from 0, not from 1";
  EXPECT_FLOAT_EQ(master[2 * (chunk - 1)], 0.6f);
}

TEST_F(ChannelStripTest, MetersTheDeckBeforeVolumeAndCrossfader) {
  ChannelStrip strip(rate);
  strip.volume = 0;
  // Volume 0 and a fader at the far side would each silence the master, yet the meter must show
  // the deck's absolute peaks.
  strip.assign = CrossfaderSide::b;
  run(strip, Crossfader{.position = -1});
  EXPECT_EQ(strip.meter.peakLeft, 0.5f);
  EXPECT_EQ(strip.meter.peakRight, 0.25f);
}

TEST_F(ChannelStripTest, ClampsVolumeAndCueLevel) {
  struct Case {
    float sent;
    float stored;
  };
  for (const Case c : {Case{-0.5f, 0}, Case{0, 0}, Case{0.3f, 0.3f}, Case{1, 1}, Case{1.5f, 1},
                       Case{INFINITY, 1}}) {
    ChannelStrip strip(rate);
    strip.setVolume(c.sent);
    strip.setCueLevel(c.sent);
    EXPECT_EQ(strip.volume, c.stored) << c.sent;
    EXPECT_EQ(strip.cueLevel, c.stored) << c.sent;
  }
}

// Checks the very first chunk, with no run to settle: a strip fading in from 0 would fail at frame
// 0.
TEST_F(ChannelStripTest, StartsAtTheGainsItsDefaultsAskFor) {
  ChannelStrip strip(rate);
  run(strip, Crossfader{});
  for (std::size_t i = 0; i < chunk; ++i) {
    ASSERT_FLOAT_EQ(master[2 * i], 0.6f) << "full master send from the first frame, frame " << i;
    ASSERT_FLOAT_EQ(master[2 * i + 1], -0.15f) << "frame " << i;
  }
  EXPECT_EQ(cue, filled(chunk, 0.1f, 0.1f)) << "nothing in the cue bus";
}

}  // namespace
}  // namespace zel::core::engine
