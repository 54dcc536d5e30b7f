/*
 * Makes test signals out of tones and clicks and turns them into the waveform bytes a track gets
 * from the library's analysis. The signals are put together in memory, written as a WAV file and
 * read back by the analyser, so the peaks come from a real file.
 */
#include "tests/player_ui/sdl/toolkit/widgets/analysed_track.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "core/library/track_analysis.h"

namespace zel::test {
namespace {

constexpr std::uint32_t rate = 44100;

// The two signals added sample by sample; the shorter one counts as silence after its end.
TestAudio mix(TestAudio a, const TestAudio& b) {
  // Only a longer second signal needs room; if it is shorter, the end of the first stays as it is.
  if (b.samples.size() > a.samples.size()) a.samples.resize(b.samples.size(), 0.0f);
  for (std::size_t i = 0; i < b.samples.size(); ++i) a.samples[i] += b.samples[i];
  return a;
}

TestAudio scaled(TestAudio audio, float gain) {
  for (float& sample : audio.samples) sample *= gain;
  return audio;
}

}  // namespace

TestAudio quietThenLoud() {
  return concat(tone(3 * rate, 440, 0.01f), tone(3 * rate, 440, 0.8f));
}

TestAudio danceTrack() {
  // Turns seconds into a number of samples: 6 gives 264600.
  const auto seconds = [](std::uint64_t s) { return s * rate; };
  // Every sum stays below full scale: the file holds 16-bit samples.
  TestAudio intro = mix(scaled(clicks(seconds(6), 126), 0.4f), tone(seconds(6), 55, 0.05f));
  TestAudio build = mix(scaled(clicks(seconds(4), 126), 0.5f), tone(seconds(4), 110, 0.2f));
  TestAudio breakdown = tone(seconds(3), 220, 0.03f);
  TestAudio drop = mix(scaled(clicks(seconds(7), 126), 0.5f), tone(seconds(7), 55, 0.45f));
  return concat(concat(concat(std::move(intro), build), breakdown), drop);
}

std::vector<std::uint8_t> analysedPeaks(const std::filesystem::path& folder, const TestAudio& audio) {
  const std::filesystem::path path = folder / "track.wav";
  writeAudioFile(path, audio, AudioFileType::wav);
  // The analysis takes a stop flag; this one stays false, so it runs to its end.
  const std::atomic<bool> stop{false};
  auto result = core::library::analyzeTrack(path, rate, stop);
  EXPECT_TRUE(result.has_value()) << result.error();
  // EXPECT_TRUE only records the failure and goes on, so this return keeps the line below from
  // reading a missing result.
  if (!result) return {};
  return std::move(result->waveform);
}

}  // namespace zel::test
