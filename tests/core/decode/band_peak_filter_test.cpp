#include "core/decode/band_peak_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace zel::core::decode {
namespace {

constexpr std::uint32_t rate = 48000;

std::vector<float> constant(std::size_t frames, float value) {
  return std::vector<float>(frames * 2, value);
}

std::vector<float> sine(std::size_t frames, double hertz, float amplitude) {
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz * i / rate));
    samples[2 * i] = samples[2 * i + 1] = v;
  }
  return samples;
}

// A track's peaks and the filter that fills them, as a memory track holds them.
struct Filled {
  explicit Filled(std::uint64_t frames) : peaks(frames), filter(rate) {}
  void update(std::uint64_t startFrame, std::span<const float> interleavedStereo) {
    filter.update(peaks, startFrame, interleavedStereo);
  }
  std::size_t entryCount() const { return peaks.entryCount(); }
  std::uint32_t entry(std::size_t index) const { return peaks.entry(index); }

  api::TrackPeaks peaks;
  BandPeakFilter filter;
};

TEST(BandPeakFilter, ConstantInputShowsOnlyInTheLowBandFromTheFirstEntry) {
  struct Case {
    float level;
    std::uint32_t expected;  // the whole entry: low byte only
  };
  for (const Case c : {Case{0.5f, 128}, Case{1.0f, 255}, Case{2.0f, 255}, Case{-0.5f, 128},
                       Case{0.0f, 0}}) {
    Filled peaks(1000);
    const auto samples = constant(1000, c.level);
    peaks.update(0, samples);
    for (std::size_t i = 0; i < peaks.entryCount(); ++i)
      EXPECT_EQ(peaks.entry(i), c.expected) << "level " << c.level << " entry " << i;
  }
}

TEST(BandPeakFilter, TonesLandInTheirBand) {
  struct Case {
    double hertz;
    int band;  // 0 low, 1 mid, 2 high: the band that must stand out
  };
  for (const Case c : {Case{60, 0}, Case{1000, 1}, Case{12000, 2}}) {
    const std::size_t frames = rate;  // one second, long enough for the filters to settle
    Filled peaks(frames);
    peaks.update(0, sine(frames, c.hertz, 0.8f));
    const api::BandPeaks last = api::TrackPeaks::unpack(peaks.entry(peaks.entryCount() - 10));
    const int levels[3] = {last.low, last.mid, last.high};
    for (int band = 0; band < 3; ++band) {
      if (band == c.band) continue;
      EXPECT_GT(levels[c.band], levels[band] * 2) << c.hertz << " Hz, band " << band;
    }
    EXPECT_GT(levels[c.band], 60) << c.hertz << " Hz";
  }
}

TEST(BandPeakFilter, ChunksDecodedOutOfOrderSettleTheirFiltersAgain) {
  // Chunks of 1024 frames: chunk 5 is louder than the rest. Decoded in the order a seek to
  // chunk 5 gives (0, 5, 1, 2, 3, 4), chunk 5 and chunk 1 both start fresh: had chunk 1 carried on
  // from chunk 5's filter state, its first entry would show the step down from 0.9 to 0.5.
  constexpr std::size_t chunk = 1024;
  Filled peaks(6 * chunk);
  const auto quiet = constant(chunk, 0.5f);
  const auto loud = constant(chunk, 0.9f);
  for (int index : {0, 5, 1, 2, 3, 4})
    peaks.update(index * chunk, index == 5 ? loud : quiet);

  const std::size_t perChunk = chunk / api::TrackPeaks::framesPerEntry;
  for (std::size_t i = 0; i < peaks.entryCount(); ++i) {
    const std::uint32_t expected = i / perChunk == 5 ? 230 : 128;  // 0.9 x 255 = 229.5
    EXPECT_EQ(peaks.entry(i), expected) << "entry " << i;
  }
}

TEST(BandPeakFilter, MergesByMaximumSoARepeatNeverLowersAnEntry) {
  Filled peaks(512);
  peaks.update(0, constant(100, 0.8f));    // ends inside entry 0
  peaks.update(100, constant(412, 0.2f));  // continues, finishing entry 0 quieter
  EXPECT_EQ(api::TrackPeaks::unpack(peaks.entry(0)).low, 204);  // 0.8 x 255
  EXPECT_LT(api::TrackPeaks::unpack(peaks.entry(1)).low, 204);

  peaks.update(0, constant(512, 0.1f));  // a quieter repeat of the whole track
  EXPECT_EQ(api::TrackPeaks::unpack(peaks.entry(0)).low, 204);
}

TEST(BandPeakFilter, IgnoresFramesPastTheTrackAndEmptyUpdates) {
  Filled peaks(256);
  peaks.update(0, {});
  EXPECT_EQ(peaks.entry(0), 0u);
  peaks.update(0, constant(1024, 0.5f));  // a last chunk zero-filled past the end
  EXPECT_EQ(peaks.entryCount(), 1u);
  EXPECT_EQ(peaks.entry(0), 128u);
}

}  // namespace
}  // namespace zel::core::decode
