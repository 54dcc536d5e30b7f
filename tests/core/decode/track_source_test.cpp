// Choosing between memory and stream, and opening a file as a source.

#include "core/decode/track_source.h"

#include <gtest/gtest.h>

#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using testing::openOrFail;
using zel::test::AudioFileType;

TEST(TrackSource, ExactlyTheMemoryLimitStaysInMemoryAndOneFrameMoreStreams) {
  zel::test::TempDir dir;
  const SourceOptions options{.sampleRate = 44100, .maxMemoryFrames = 44100, .streamRingFrames = 44100};
  struct Case {
    std::uint64_t frames;
    bool inMemory;
  };
  for (const Case& c : {Case{44100, true}, Case{44101, false}, Case{1, true}}) {
    const auto path = dir.file("t" + std::to_string(c.frames) + ".flac");
    zel::test::writeAudioFile(path, testing::twoVoices(c.frames), AudioFileType::flac);
    auto source = openTrackSource(path, options);
    ASSERT_TRUE(source) << source.error();
    EXPECT_EQ((*source)->isInMemory(), c.inMemory) << c.frames;
    EXPECT_EQ((*source)->length(), c.frames);
    EXPECT_EQ((*source)->peaks() != nullptr, c.inMemory);
    EXPECT_EQ((*source)->startFrame, 0u);
    EXPECT_EQ(testing::readSource(**source, c.frames + 1).size(), 2 * c.frames);
  }
}

TEST(TrackSource, IsOpenedAtTheDeviceRate) {
  zel::test::TempDir dir;
  const auto path = dir.file("t.mp3");
  zel::test::writeAudioFile(path, testing::twoVoices(44100), AudioFileType::mp3);
  auto source = openTrackSource(path, SourceOptions{.sampleRate = 48000, .maxMemoryFrames = 480000});
  ASSERT_TRUE(source) << source.error();
  EXPECT_EQ((*source)->length(), 48000u);
  EXPECT_TRUE((*source)->isInMemory());
}

TEST(TrackSource, UnknownLengthOrMemoryThatCannotBeHadStreams) {
  zel::test::TempDir dir;
  const auto path = dir.file("t.wav");
  zel::test::writeAudioFile(path, testing::twoVoices(5000), AudioFileType::wav);
  const SourceOptions options{.sampleRate = 44100, .maxMemoryFrames = UINT64_MAX};
  for (std::uint64_t reported : {std::uint64_t{0}, std::uint64_t{1} << 61}) {
    auto decoder = std::make_unique<testing::RelabelledDecoder>(openOrFail(path, 44100), reported);
    auto source = makeTrackSource(std::move(decoder), options);
    ASSERT_TRUE(source) << source.error();
    EXPECT_FALSE((*source)->isInMemory()) << reported;
    // The stream starts at the beginning, whatever the failed memory track did.
    EXPECT_EQ(testing::maxDifference(testing::readSource(**source, 5000),
                                     testing::decodeFile(path, 44100), 0),
              0.0f);
  }
}

TEST(TrackSource, AFileThatCannotBeDecodedGivesTheDecoderText) {
  zel::test::TempDir dir;
  const auto path = dir.file("gone.mp3");
  auto source = openTrackSource(path, SourceOptions{});
  ASSERT_FALSE(source);
  EXPECT_EQ(source.error(), "cannot decode " + path.native() + ": no such file");
}

}  // namespace
}  // namespace zel::core::decode
