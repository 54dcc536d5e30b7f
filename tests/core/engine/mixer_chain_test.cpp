// The mixer sections together, as the engine runs them for one chunk of a four-channel device.

#include "tests/core/engine/mixer_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::core::engine::test {
namespace {

constexpr std::uint32_t rate = 48000;
constexpr std::size_t n = MixerChain::blockFrames;

void fill(std::vector<float>& chunk, float left, float right) {
  for (std::size_t i = 0; i < chunk.size() / 2; ++i) {
    chunk[2 * i] = left;
    chunk[2 * i + 1] = right;
  }
}

// Two decks: deck 1 on side A and cued, deck 2 on side B. The crossfader is on B.
class MixerChainTest : public ::testing::Test {
 protected:
  MixerChainTest() : chain(rate, 2) {
    fill(chain.deckChunks[0], 0.3f, -0.3f);
    fill(chain.deckChunks[1], 0.5f, 0.25f);
    chain.strips[0].assign = api::CrossfaderSide::a;
    chain.strips[0].headphoneCue = true;
    chain.strips[1].assign = api::CrossfaderSide::b;
    chain.crossfader.setPosition(1);
  }

  // Runs two chunks so that every ramp has settled, and returns the device buffer of the second.
  std::vector<float> settled(std::size_t channels) {
    std::vector<float> device(n * channels, 9.0f);
    chain.run(n, device, channels);
    chain.run(n, device, channels);
    return device;
  }

  MixerChain chain;
};

TEST_F(MixerChainTest, MasterCarriesTheFaderSideAndTheHeadphonesTheCuedDeck) {
  struct Case {
    float mix;
    float masterLeft, masterRight;
    float headphoneLeft, headphoneRight;
  };
  const std::vector<Case> cases = {
      {0, 0.5f, 0.25f, 0.3f, -0.3f},     // cue only: deck 1, although the fader cuts it
      {1, 0.5f, 0.25f, 0.5f, 0.25f},     // master only
      {0.5f, 0.5f, 0.25f, 0.4f, -0.025f},
  };
  for (const Case& c : cases) {
    chain.headphones.setMix(c.mix);
    const std::vector<float> device = settled(4);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_NEAR(device[4 * i], c.masterLeft, 1e-6f) << "mix " << c.mix << " frame " << i;
      ASSERT_NEAR(device[4 * i + 1], c.masterRight, 1e-6f) << "mix " << c.mix << " frame " << i;
      ASSERT_NEAR(device[4 * i + 2], c.headphoneLeft, 1e-6f) << "mix " << c.mix << " frame " << i;
      ASSERT_NEAR(device[4 * i + 3], c.headphoneRight, 1e-6f) << "mix " << c.mix << " frame " << i;
    }
  }
}

TEST_F(MixerChainTest, TwoChannelsCarryTheMasterOnlyAndSkipTheHeadphones) {
  const std::vector<float> device = settled(2);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_NEAR(device[2 * i], 0.5f, 1e-6f) << i;
    ASSERT_NEAR(device[2 * i + 1], 0.25f, 1e-6f) << i;
  }
  EXPECT_EQ(chain.headphones.cueRamp.current, 1.0f) << "the headphone section never ran";
}

TEST_F(MixerChainTest, HotDecksNeverDriveAnOutputPastFullScale) {
  fill(chain.deckChunks[0], 0.95f, -0.95f);
  fill(chain.deckChunks[1], 0.95f, -0.95f);
  chain.strips[1].headphoneCue = true;
  chain.strips[0].assign = api::CrossfaderSide::none;  // both decks sum on the master: 1.9
  chain.headphones.setMix(0.5f);
  const std::vector<float> device = settled(4);
  for (float s : device) ASSERT_LE(std::abs(s), 1.0f);
  EXPECT_NEAR(device[0], 1.0f, 1e-6f);
  EXPECT_NEAR(chain.master.limiter.gain, 1 / 1.9f, 1e-6f);
  EXPECT_NEAR(chain.master.meter.peakLeft, 1.0f, 1e-6f) << "the meter shows what leaves the limiter";
  EXPECT_NEAR(chain.strips[0].meter.peakLeft, 0.95f, 1e-6f);
}

}  // namespace
}  // namespace zel::core::engine::test
