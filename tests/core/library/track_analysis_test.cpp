// Tempo and waveform of audio files written at test time, and the arithmetic under them.

#include "core/library/track_analysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "core/library/beat_tracker.h"
#include "tests/core/library/test_files.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

using zel::test::AudioFileType;

// Serves both as the rate handed to the analysis and as frames per second when audio is generated,
// so 30 * rate is thirty seconds.
constexpr std::uint32_t rate = 44100;

// A square wave whose level changes every 1024-frame block, cycling through `levels`: each
// block's mean power is exactly its level squared.
zel::test::TestAudio squareBlocks(std::uint64_t blocks, const std::vector<float>& levels) {
  zel::test::TestAudio audio = zel::test::silence(blocks * loudnessBlockFrames);
  for (std::uint64_t f = 0; f < audio.frames(); ++f) {
    const float level = levels[(f / loudnessBlockFrames) % levels.size()];
    // The sign flips every 50 frames while the magnitude stays put, so each squared sample equals
    // the level squared and the mean needs no rounding to whole periods.
    const float value = (f / 50) % 2 == 0 ? level : -level;
    audio.samples[2 * f] = value;
    audio.samples[2 * f + 1] = value;
  }
  return audio;
}

// The byte of a column of mean power `power`, worked out by hand from the dB scale.
int expectedByte(double power) {
  // Maps -60 dB to 0 and 0 dB to 1. A power of 0.5 is -3.01 dB, which gives 56.99 / 60 = 0.950 and
  // the byte 242. Zero power has a logarithm of minus infinity, which the clamp turns into 0.
  const double level = std::clamp((10 * std::log10(power) + 60) / 60, 0.0, 1.0);
  return static_cast<int>(std::lround(level * 255));
}

class TrackAnalysisTest : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, const zel::test::TestAudio& audio,
                              AudioFileType type = AudioFileType::wav) {
    const auto path = dir_.file(name);
    zel::test::writeAudioFile(path, audio, type);
    return path;
  }

  // For analyses that must succeed. A failure is recorded and an empty result returned, so the
  // caller's own checks still run.
  AnalysisResult analyze(const std::filesystem::path& path) {
    auto result = analyzeTrack(path, rate, stop_);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(AnalysisResult{});
  }

  zel::test::TempDir dir_;
  // Handed to every analysis of the test. The fixture is built anew for each test, so setting it
  // in one does not stop the analyses of another.
  std::atomic<bool> stop_{false};
};

TEST_F(TrackAnalysisTest, FindsTheTempoOfClickTracks) {
  struct Case {
    double bpm;
    AudioFileType type;
  };
  const Case cases[] = {
      {120, AudioFileType::wav},
      {128, AudioFileType::wav},
      {128, AudioFileType::mp3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bpm) + " " + std::string(zel::test::nameOf(c.type)));
    const auto path = write("clicks" + std::string(zel::test::extensionOf(c.type)),
                            zel::test::clicks(30 * rate, c.bpm), c.type);
    const AnalysisResult result = analyze(path);
    ASSERT_TRUE(result.bpm);
    // A narrow margin: at 120 bpm a beat lasts 500 ms, and 0.05 bpm is about 0.2 ms of that.
    EXPECT_NEAR(*result.bpm, c.bpm, 0.05);
  }
}

TEST_F(TrackAnalysisTest, ShortAndSilentAudioHasNoTempoButAWaveform) {
  struct Case {
    const char* name;
    zel::test::TestAudio audio;
    std::size_t bytes;  // one per block of 1024 frames, the last shorter block included
  };
  // Seven seconds are 308700 frames, or 301.46 blocks, and ten are 441000, or 430.66; the started
  // block counts, hence 302 and 431.
  const Case cases[] = {
      {"seven seconds of clicks", zel::test::clicks(7 * rate, 120), 302},
      {"ten seconds of silence", zel::test::silence(10 * rate), 431},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisResult result = analyze(write("short.wav", c.audio));
    EXPECT_FALSE(result.bpm);
    EXPECT_EQ(result.waveform.size(), c.bytes);
  }
  const AnalysisResult silent = analyze(write("silent.wav", zel::test::silence(10 * rate)));
  EXPECT_EQ(std::count(silent.waveform.begin(), silent.waveform.end(), 0), 431);
}

TEST_F(TrackAnalysisTest, WaveformBytesFollowThePowerOfEachBlock) {
  // 1024 x 1024 frames: exactly one column per block. The levels run from full scale down to
  // -60 dB, where the scale ends.
  const std::vector<float> levels = {1.0f, 0.5f, 0.1f, 0.01f, 0.001f, 0.0f};
  const AnalysisResult result =
      analyze(write("levels.wav", squareBlocks(waveformColumns, levels), AudioFileType::wavFloat));
  ASSERT_EQ(result.waveform.size(), waveformColumns);
  // Power is the level squared, so 0.5 is -6.02 dB and gives 53.98 / 60 x 255 = 229. Levels 0.1
  // and 0.01 are -20 and -40 dB, two thirds and one third of the scale, or 170 and 85. Level 0.001
  // lies right at the lower end and shares the byte 0 with silence.
  const int bytes[] = {255, 229, 170, 85, 0, 0};
  for (std::size_t i = 0; i < result.waveform.size(); ++i)
    ASSERT_EQ(result.waveform[i], bytes[i % levels.size()]) << "column " << i;
}

TEST_F(TrackAnalysisTest, BrokenAndStoppedAnalysesFail) {
  const auto broken = dir_.file("broken.mp3");
  fixtures::writeBytes(broken, "these bytes are no audio at all, whatever the name says");
  const auto failed = analyzeTrack(broken, rate, stop_);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "cannot decode " + broken.string() + ": not a WAV, FLAC, Ogg Vorbis or MP3 file");

  // Set before the call and with a proper audio file, so the flag alone can make this analysis
  // fail.
  stop_ = true;
  const auto stopped = analyzeTrack(write("tone.wav", zel::test::tone(rate, 440)), rate, stop_);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), "analysis stopped");
}

TEST(WaveformBytes, AverageBlocksIntoAtMost1024Columns) {
  struct Case {
    const char* name;
    // Given as the mean powers of the full blocks, then the power sum and the frame count of an
    // unfinished one. A sum of 0.5 * 10 over 10 frames is thus a mean of 0.5.
    LoudnessAccumulator accumulator;
    std::vector<int> bytes;  // empty: checked by size and value below
    std::size_t size;
    int everyByte;
  };
  std::vector<double> alternating;
  // Two blocks share a column here, and their powers are averaged before the dB scale is applied:
  // 1.0 and 0.0 give 0.5 and the byte 242. Averaging the finished bytes 255 and 0 would give about
  // 128.
  for (int i = 0; i < 2048; ++i) alternating.push_back(i % 2 == 0 ? 1.0 : 0.0);
  // 1500 blocks do not divide evenly into 1024 columns. All have the same power, so a column that
  // added up its blocks instead of averaging them would stand out: 0.5 gives 242, not 229.
  std::vector<double> uneven(1500, 0.25);
  const Case cases[] = {
      {"nothing", {}, {}, 0, 0},
      {"only a short block", {{}, 0.5 * 10, 10}, {242}, 1, 242},
      {"full scale, a sine, silence, below and above the scale", {{1.0, 0.5, 0.0, 1e-7, 10.0}, 0, 0},
       {255, 242, 0, 0, 255}, 5, -1},
      {"two blocks per column", {alternating, 0, 0}, {}, 1024, expectedByte(0.5)},
      {"one or two blocks per column", {uneven, 0, 0}, {}, 1024, expectedByte(0.25)},
      {"the short last block counts", {{0.25, 0.25}, 0.25 * 3, 3}, {}, 3, expectedByte(0.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = waveformBytes(c.accumulator);
    ASSERT_EQ(bytes.size(), c.size);
    // Cases that list their bytes are compared whole, so their everyByte of -1 is never read. The
    // empty accumulator lists none and falls through to a loop with nothing to check.
    if (!c.bytes.empty()) {
      EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.end()), c.bytes);
      continue;
    }
    for (const std::uint8_t b : bytes) ASSERT_EQ(b, c.everyByte);
  }
}

TEST(BeatInterval, TakesTheSlopeOfTheLongestSteadyRunOrTheMedian) {
  const auto series = [](double first, double step, int count) {
    std::vector<double> beats;
    for (int i = 0; i < count; ++i) beats.push_back(first + step * i);
    return beats;
  };
  const auto join = [](std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // 20 beats 43 steps apart, alternately half a step early and late. The least-squares slope,
  // worked out by hand: 43 + sum((j - 9.5) x (+-0.5)) / sum((j - 9.5)^2) = 43 - 5 / 665.
  std::vector<double> jittered = series(10, 43, 20);
  // The intervals now alternate between 42 and 44, ten of the first and nine of the second. The
  // median alone would answer 42, while the slope over the whole run comes to about 42.9925.
  for (std::size_t j = 0; j < jittered.size(); ++j) jittered[j] += j % 2 == 0 ? 0.5 : -0.5;

  struct Case {
    const char* name;
    std::vector<double> beats;
    double interval;
  };
  // The median is taken over the sorted intervals. The second case has 10, 10, 10, 10, 15, 25,
  // whose upper middle is 10; the third has 10, 12, 14, 14 and gives 14, where averaging the
  // middle pair would give 13. In the joined cases the gap between the runs is an interval too: 40
  // seven times, 50 nine times and 120 once have the median 50. A single beat has no interval, and
  // the result is 0.
  const Case cases[] = {
      {"a jittered but steady run", jittered, 43 - 5.0 / 665},
      {"fewer than 8 steady beats: the median", {0, 10, 20, 35, 45, 70, 80}, 10},
      {"an even count: the upper middle interval", {0, 10, 22, 36, 50}, 14},
      {"two beats", {5, 47}, 42},
      // 8 beats 40 apart (off the median of 50 by more than 15 %), then 10 beats 50 apart.
      {"the run that agrees with the median", join(series(0, 40, 8), series(400, 50, 10)), 50},
      // Two runs of 8 beats, 30 and 31 apart, both near the median of 31: the first wins.
      {"the earliest of equally long runs", join(series(0, 30, 8), series(310, 31, 8)), 30},
      {"fewer than two beats", {12}, 0},
  };
  // The jittered case differs from a plain 43 by only 0.0075, so the tolerance has to be far below
  // that.
  for (const Case& c : cases) EXPECT_NEAR(beatInterval(c.beats), c.interval, 1e-9) << c.name;
}

TEST(FoldTempo, BringsTheTempoInto70To180) {
  // Tempos are doubled or halved until they fit, more than once if needed: 30 goes through 60 to
  // 120, and 400 through 200 to 100. Both limits belong to the range, so 70 and 180 stay as they
  // are, while 69 and 181 move to 138 and 90.5.
  const std::pair<double, double> cases[] = {{62, 124}, {200, 100}, {69, 138}, {181, 90.5},
                                             {70, 70},  {180, 180}, {30, 120}, {400, 100}};
  for (const auto& [found, folded] : cases) EXPECT_DOUBLE_EQ(foldTempo(found), folded) << found;
}

}  // namespace
}  // namespace zel::core::library
