// The whole audio core through `Core` only, on SDL's disk driver, which captures the device's
// output as raw interleaved float: a tone written at test time is loaded, played through the
// command ring, and found in the capture on the master outputs 1/2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/runtime/runtime_core.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::runtime {
namespace {

using api::DeckId;

constexpr std::uint32_t rate = 48000;
constexpr double toneHertz = 1000;
constexpr float toneAmplitude = 0.5f;

struct ToneMeasure {
  double hertz = 0;     // from the first and last rising zero crossings
  double rms = 0;
  float peak = 0;
};

// Measures one channel of an interleaved capture over [first, first + frames).
ToneMeasure measure(const std::vector<float>& samples, std::uint32_t channels, std::uint32_t channel,
                    std::size_t first, std::size_t frames) {
  ToneMeasure m;
  double sumSquares = 0;
  std::optional<double> firstCrossing;
  double lastCrossing = 0;
  int crossings = 0;
  for (std::size_t f = first; f < first + frames; ++f) {
    const float v = samples[f * channels + channel];
    sumSquares += static_cast<double>(v) * v;
    m.peak = std::max(m.peak, std::abs(v));
    if (f == first) continue;
    const float before = samples[(f - 1) * channels + channel];
    if (before < 0 && v >= 0) {
      const double at = static_cast<double>(f - 1) + before / (before - v);  // interpolated
      if (!firstCrossing) firstCrossing = at;
      lastCrossing = at;
      ++crossings;
    }
  }
  m.rms = std::sqrt(sumSquares / static_cast<double>(frames));
  if (crossings > 1) m.hertz = (crossings - 1) * rate / (lastCrossing - *firstCrossing);
  return m;
}

struct Case {
  const char* name;
  bool fourChannels;
  bool headphoneCue;
  std::uint32_t channels;           // in the capture
  std::vector<std::uint32_t> tone;  // channels that carry the tone; the others stay silent

  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class EndToEnd : public testing::TestWithParam<Case> {};

TEST_P(EndToEnd, PlaysALoadedToneIntoTheCapture) {
  const Case& c = GetParam();
  zel::test::TempDir dir;
  const auto track = dir.file("tone.wav");
  zel::test::writeAudioFile(track, zel::test::tone(3 * rate, toneHertz, toneAmplitude, rate),
                            zel::test::AudioFileType::wavFloat);
  const auto capture = dir.file("capture.raw");
  zel::test::DiskDriver disk(capture);

  api::RuntimeConfig config = zel::test::nullRuntime(c.fourChannels);
  config.nullBackend = false;  // SDL's own choice, which its variables made the disk driver
  config.keylock = api::KeylockEngine::high;
  auto created = RuntimeCore::create(config);
  ASSERT_TRUE(created) << created.error();
  std::unique_ptr<api::Core> core = std::move(*created);
  ASSERT_EQ(core->mixerStatus().read().fourChannelOutput, c.channels == 4);

  const DeckId deck = core->addDeck();
  ASSERT_TRUE(core->loadTrack(deck, track, {}));
  if (c.headphoneCue) {
    ASSERT_TRUE(zel::test::send(*core, api::HeadphoneCueCommand{deck, true}));
  }
  ASSERT_TRUE(core->start());
  ASSERT_TRUE(zel::test::waitForDeck(*core, deck, [&](const api::DeckStatus& s) {
    return s.loaded && s.headphoneCue == c.headphoneCue;
  }));
  const std::size_t frameBytes = c.channels * sizeof(float);
  ASSERT_TRUE(zel::test::waitUntil([&] { return zel::test::fileBytes(capture) >= 32768 * frameBytes; }));
  const std::uintmax_t bytesBeforePlay = zel::test::fileBytes(capture);

  ASSERT_TRUE(zel::test::send(*core, api::PlayCommand{deck}));
  ASSERT_TRUE(zel::test::waitForDeck(*core, deck, [](const api::DeckStatus& s) { return s.position >= 1.0; }));
  ASSERT_TRUE(zel::test::send(*core, api::PauseCommand{deck}));
  ASSERT_TRUE(zel::test::waitForDeck(*core, deck, [](const api::DeckStatus& s) { return !s.playing; }));
  core.reset();  // closes the capture

  const std::vector<float> samples = zel::test::readCapture(capture);
  ASSERT_EQ(samples.size() % c.channels, 0u);
  const std::size_t silentBeforePlay = bytesBeforePlay / sizeof(float);
  ASSERT_GE(samples.size(), silentBeforePlay);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(silentBeforePlay),
                          [](float v) { return v == 0.0f; }))
      << "the started core plays silence until the deck plays";

  std::size_t onset = 0;
  while (onset * c.channels < samples.size() && std::abs(samples[onset * c.channels]) < 1e-3f) ++onset;
  ASSERT_GE(onset * frameBytes, bytesBeforePlay);
  // A window of half a second, a tenth of a second after the onset, well inside the second played.
  const std::size_t first = onset + rate / 10;
  const std::size_t frames = rate / 2;
  ASSERT_LE((first + frames) * c.channels, samples.size());
  for (std::uint32_t channel = 0; channel < c.channels; ++channel) {
    const ToneMeasure m = measure(samples, c.channels, channel, first, frames);
    const bool carries = std::find(c.tone.begin(), c.tone.end(), channel) != c.tone.end();
    if (!carries) {
      EXPECT_EQ(m.peak, 0.0f) << c.name << ", channel " << channel + 1;
      continue;
    }
    EXPECT_NEAR(m.hertz, toneHertz, 0.5) << c.name << ", channel " << channel + 1;
    EXPECT_NEAR(m.rms, toneAmplitude / std::sqrt(2.0), 0.005) << c.name << ", channel " << channel + 1;
    EXPECT_NEAR(m.peak, toneAmplitude, 0.005) << c.name << ", channel " << channel + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, EndToEnd,
    // The disk driver reports no channel count, so four channels asked give stereo, and a
    // deck on the headphone cue stays on the master alone.
    testing::Values(Case{"stereo", false, false, 2, {0, 1}},
                    Case{"four_channels_asked_cued", true, true, 2, {0, 1}},
                    Case{"four_channels_asked_not_cued", true, false, 2, {0, 1}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel::core::runtime
