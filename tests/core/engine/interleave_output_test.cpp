/*
 * Checks the copy of the stereo master and headphone buses into one interleaved device buffer. The
 * master goes to the first two channels, the headphones to the next two if the device has at least
 * four, and further channels are zeroed. The number of frames written is the smaller of the
 * master's frames and the whole frames that fit the device. Samples past that point keep their old
 * content, whereas headphones that end early are replaced by silence.
 */
#include "core/engine/interleave_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::core::engine {
namespace {

// Differs from 0 and from the bus values in the table, so an untouched sample can be told from a
// silenced or a copied one.
constexpr float stale = 9.0f;  // what the device buffer held before

// Frame i: master (i + 1, -(i + 1)), headphones (10 (i + 1), -10 (i + 1)).
std::vector<float> bus(std::size_t frames, float scale) {
  std::vector<float> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[2 * i] = scale * static_cast<float>(i + 1);
    samples[2 * i + 1] = -scale * static_cast<float>(i + 1);
  }
  return samples;
}

TEST(InterleaveOutput, PutsMasterAndHeadphonesOnTheirChannels) {
  struct Case {
    std::size_t channels;
    // Counted in floats, not frames, so it need not be a multiple of channels: 7 samples on 4
    // channels hold one whole frame and 3 samples that are left alone.
    std::size_t deviceSamples;
    std::size_t masterFrames;
    std::size_t headphoneFrames;
    std::vector<float> device;  // afterwards
  };
  // A third channel alone is silent even when headphones are given, because the pair does not fit.
  // One channel receives the left master sample, not a blend of both, and zero channels write
  // nothing.
  const std::vector<Case> cases = {
      {2, 4, 2, 2, {1, -1, 2, -2}},
      {2, 4, 2, 0, {1, -1, 2, -2}},
      {3, 6, 2, 2, {1, -1, 0, 2, -2, 0}},
      {4, 8, 2, 2, {1, -1, 10, -10, 2, -2, 20, -20}},
      {6, 12, 2, 2, {1, -1, 10, -10, 0, 0, 2, -2, 20, -20, 0, 0}},
      {4, 8, 2, 0, {1, -1, 0, 0, 2, -2, 0, 0}},          // no headphone buffer: silent
      {4, 8, 2, 1, {1, -1, 10, -10, 2, -2, 0, 0}},       // headphones end early
      {6, 12, 2, 1, {1, -1, 10, -10, 0, 0, 2, -2, 0, 0, 0, 0}},
      {2, 6, 2, 2, {1, -1, 2, -2, stale, stale}},        // device longer than the master
      {4, 12, 2, 2, {1, -1, 10, -10, 2, -2, 20, -20, stale, stale, stale, stale}},
      {2, 4, 3, 3, {1, -1, 2, -2}},                       // master longer than the device
      {4, 7, 2, 2, {1, -1, 10, -10, stale, stale, stale}},  // a partial frame stays untouched
      {3, 8, 2, 2, {1, -1, 0, 2, -2, 0, stale, stale}},
      {1, 2, 2, 2, {1, 2}},
      {0, 2, 2, 2, {stale, stale}},
  };
  for (const Case& c : cases) {
    std::vector<float> device(c.deviceSamples, stale);
    const std::vector<float> master = bus(c.masterFrames, 1);
    const std::vector<float> headphones = bus(c.headphoneFrames, 10);
    interleaveOutput(device, master, headphones, c.channels);
    EXPECT_EQ(device, c.device) << c.channels << " channels, " << c.deviceSamples << " samples, "
                                << c.masterFrames << " master and " << c.headphoneFrames
                                << " headphone frames";
  }
}

TEST(InterleaveOutput, WritesAWholeEngineChunkOnFourChannels) {
  constexpr std::size_t frames = 256;
  std::vector<float> device(4 * frames, stale);
  const std::vector<float> master = bus(frames, 0.001f);
  const std::vector<float> headphones = bus(frames, 0.002f);
  interleaveOutput(device, master, headphones, 4);
  for (std::size_t i = 0; i < frames; ++i) {
    // Samples are copied without scaling, so they must match the source buses bit for bit.
    ASSERT_EQ(device[4 * i], master[2 * i]) << i;
    ASSERT_EQ(device[4 * i + 1], master[2 * i + 1]) << i;
    ASSERT_EQ(device[4 * i + 2], headphones[2 * i]) << i;
    ASSERT_EQ(device[4 * i + 3], headphones[2 * i + 1]) << i;
  }
}

}  // namespace
}  // namespace zel::core::engine
