/*
 * Checks the search for the first audible frame on WAV files made of silence with a step in it.
 * The search answers with a frame index, or with nothing when neither channel reaches the
 * threshold within its reach. Most checks go from a path through findFirstSound; the one on reach
 * passes an open decoder to scanFirstSound, so that it can set the limit and the starting position
 * itself.
 */
#include "core/decode/first_sound.h"

#include <gtest/gtest.h>

#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using zel::test::AudioFileType;
using zel::test::TestAudio;

// Silence with one sample set: frame `at`, channel `channel`, to `value`, and held after it.
TestAudio stepAt(std::uint64_t frames, std::uint64_t at, int channel, float value) {
  TestAudio audio = zel::test::silence(frames);
  for (std::uint64_t f = at; f < frames; ++f) audio.samples[2 * f + channel] = value;
  return audio;
}

TEST(FirstSound, IsTheFirstFrameAtTheThreshold) {
  struct Case {
    const char* name;
    TestAudio audio;
    std::optional<std::uint64_t> expected;
  };
  const std::vector<Case> cases = {
      {"loud from the first frame", stepAt(10000, 0, 0, 0.002f), 0},
      {"after one second of silence", stepAt(60000, 44100, 0, 0.25f), 44100},
      {"on the right channel only", stepAt(10000, 5000, 1, 0.5f), 5000},
      {"negative", stepAt(10000, 777, 0, -0.003f), 777},
      {"just below the threshold", stepAt(10000, 0, 0, 0.0019f), std::nullopt},
      {"all silent", zel::test::silence(50000), std::nullopt},
  };
  zel::test::TempDir dir;
  for (const Case& c : cases) {
    const auto path = dir.file("sound.wav");
    zel::test::writeAudioFile(path, c.audio, AudioFileType::wavFloat);
    EXPECT_EQ(findFirstSound(path, SourceOptions{.sampleRate = 44100}), c.expected) << c.name;
  }
}

TEST(FirstSound, LooksNoFurtherThanItsReach) {
  zel::test::TempDir dir;
  const auto path = dir.file("late.wav");
  zel::test::writeAudioFile(path, stepAt(20000, 9000, 0, 0.5f), AudioFileType::wavFloat);
  auto decoder = testing::openOrFail(path, 44100);
  ASSERT_TRUE(decoder);
  // The reach counts frames from the start: 9000 covers frames 0 to 8999 and just misses the step,
  // 9001 includes it.
  EXPECT_EQ(scanFirstSound(*decoder, 9000, firstSoundThreshold), std::nullopt);
  EXPECT_EQ(scanFirstSound(*decoder, 9001, firstSoundThreshold), 9000u);
  // The scan seeks to the start itself, wherever the decoder stood.
  ASSERT_TRUE(decoder->seek(15000));
  EXPECT_EQ(scanFirstSound(*decoder, 1440000, firstSoundThreshold), 9000u);
}

// A file that fails to open gives the same answer as a silent one.
TEST(FirstSound, FindsNothingInAFileThatCannotBeOpened) {
  zel::test::TempDir dir;
  EXPECT_EQ(findFirstSound(dir.file("missing.flac"), SourceOptions{}), std::nullopt);
}

}  // namespace
}  // namespace zel::core::decode
