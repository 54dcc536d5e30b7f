// Every mixer operation, run on a thread of its own as the audio thread runs them, allocates,
// frees, locks and waits for nothing.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

#include "core/engine/gain_ramp.h"
#include "core/engine/limiter.h"
#include "core/engine/peak_meter.h"
#include "tests/core/engine/mixer_chain.h"
#include "tests/support/realtime_harness.h"

namespace zel::core::engine::test {
namespace {

constexpr std::uint32_t rate = 48000;

// A scripted mixing session: settings change between chunks the way the engine's command
// handling changes them, on 2, 3, 4 and 6 channels, with full, short, odd and empty chunks.
double runSession(MixerChain& chain, std::span<float> device) {
  double sum = 0;
  const std::array<std::size_t, 4> channelCounts = {2, 3, 4, 6};
  // The two lists are cycled by the same round number, so a pairing repeats every 12 rounds: 2 and
  // 4 channels meet chunks of 256, 88 and 0 frames, 3 and 6 channels meet 128, 1 and 255.
  const std::array<std::size_t, 6> chunkFrames = {256, 128, 88, 1, 0, 255};
  for (int round = 0; round < 40; ++round) {
    // Runs from 0 to 0.975, which takes several settings past their range: volume starts at 1.2,
    // cue level at -0.1 and the crossfader at -1.2.
    const float t = static_cast<float>(round) / 40;
    for (std::size_t d = 0; d < chain.strips.size(); ++d) {
      ChannelStrip& strip = chain.strips[d];
      strip.setVolume(1.2f - t);
      strip.setCueLevel(t - 0.1f);
      strip.assign = static_cast<api::CrossfaderSide>((round + d) % 4);
      strip.headphoneCue = (round + d) % 3 == 0;
      // A peak of 1.5 is above full scale, which gives the limiter work to do.
      for (std::size_t i = 0; i < chain.deckChunks[d].size(); ++i)
        chain.deckChunks[d][i] = 1.5f * std::sin(0.01f * static_cast<float>(i + round + d));
    }
    chain.crossfader.setPosition(2 * t - 1.2f);
    chain.crossfader.mode = static_cast<api::CrossfaderMode>(round % 5);
    chain.master.setVolume(1.1f - t / 2);
    chain.headphones.setMix(t);
    chain.headphones.setVolume(1 - t / 3);
    for (std::uint8_t side = 0; side < 4; ++side) sum += chain.crossfader.gainFor(api::CrossfaderSide{side});

    const std::size_t channels = channelCounts[round % channelCounts.size()];
    const std::size_t n = chunkFrames[round % chunkFrames.size()];
    chain.run(n, device.first(n * channels), channels);
    // On an empty chunk device[0] still holds an earlier round's sample; round 0 has 256 frames.
    sum += device[0] + chain.master.meter.peakLeft + chain.master.limiter.gain +
           chain.strips[0].meter.peakRight;
  }
  return sum;
}

// The building blocks on their own, on stack buffers.
double runBlocks() {
  std::array<float, 512> a{};
  std::array<float, 512> b{};
  std::array<float, 512> c{};
  std::array<float, 1024> device{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = 3.0f * std::cos(0.02f * static_cast<float>(i));
  GainRamp ramp{0, 1};
  mixWithRamp(ramp, 256, a, b);
  ramp.target = 0.25f;
  // 100 samples are 50 stereo frames, so this ramp covers only part of the buffer.
  mixSpanWithRamp(ramp, std::span<const float>(a).first(100), b);
  ramp.target = 0.75f;
  applyGainRamp(ramp, b);
  applyGainRamp(ramp, std::span<float>{});

  Limiter limiter(rate);
  limiter.process(b);
  limiter.process(std::span<float>{});
  PeakMeter meter(rate);
  meter.process(b);
  meter.process(std::span<const float>{});
  ChannelStrip strip(rate);
  MasterSection master(rate);
  HeadphoneSection headphones(rate);
  // The buffers change roles here: a is the deck's chunk, b the master bus and c the cue bus. The
  // headphone section then writes its output over a, which the strip no longer needs.
  strip.process(a, b, c, Crossfader{});
  master.process(b);
  headphones.process(c, b, a);
  interleaveOutput(device, b, a, 4);
  return device[7] + meter.peakLeft + limiter.gain + strip.meter.peakLeft + master.gain + headphones.mix;
}

TEST(MixerRealtime, MixingAllocatesFreesAndLocksNothing) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "no harness under sanitizers";
  MixerChain chain(rate, 4);
  // Sized for six channels of a full block and allocated, like the chain, before the counters are
  // armed.
  std::vector<float> device(6 * MixerChain::blockFrames);
  zel::test::RealtimeCounts counts;
  double sum = 0;
  std::thread audio([&] {
    // Armed inside the thread, so that creating the thread is not counted; the assertions likewise
    // wait until the counters are off.
    zel::test::armRealtimeCounters();
    sum = runSession(chain, device) + runBlocks();
    counts = zel::test::disarmRealtimeCounters();
  });
  // The join must come before counts and sum are read, since the audio thread writes both.
  audio.join();
  EXPECT_EQ(counts, zel::test::RealtimeCounts{});
  EXPECT_TRUE(std::isfinite(sum));
  // A sum of exactly 0 would suggest that no signal had passed through the mixer.
  EXPECT_NE(sum, 0);
}

}  // namespace
}  // namespace zel::core::engine::test
