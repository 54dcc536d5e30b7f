// The memory track: chunked decoding on its loader thread, reads and seeks that never wait,
// silence for what cannot be decoded, and the peaks filled as it goes.

#include "core/decode/memory_track.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/decode/band_peak_filter.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using testing::GatedDecoder;
using testing::maxDifference;
using testing::openOrFail;
using testing::readSource;
using zel::test::AudioFileType;

constexpr std::uint64_t chunk = MemoryTrack::standardChunkFrames;
constexpr std::uint64_t trackFrames = 5 * chunk + 1234;  // six chunks, the last one short

bool waitUntilLoaded(const MemoryTrack& track) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (track.loadProgress() < 1.0f) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class MemoryTrackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new zel::test::TempDir;
    path_ = dir_->file("track.wav");
    zel::test::writeAudioFile(path_, testing::twoVoices(trackFrames), AudioFileType::wav);
  }
  static void TearDownTestSuite() { delete dir_; }

  std::unique_ptr<MemoryTrack> make(std::unique_ptr<api::Decoder> decoder, std::uint32_t rate) {
    const std::uint64_t frames = decoder->length();
    auto track = makeMemoryTrack(std::move(decoder), frames, chunk, rate);
    EXPECT_TRUE(track.has_value());
    return track ? std::move(*track) : nullptr;
  }

  static inline zel::test::TempDir* dir_ = nullptr;
  static inline std::filesystem::path path_;
};

TEST_F(MemoryTrackTest, HoldsTheStraightDecodeAndItsPeaks) {
  for (std::uint32_t rate : {44100u, 48000u}) {
    const std::vector<float> straight = testing::decodeFile(path_, rate);
    auto track = make(openOrFail(path_, rate), rate);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->length(), straight.size() / 2);
    EXPECT_EQ(track->chunkCount(), (straight.size() / 2 + chunk - 1) / chunk);
    EXPECT_GE(track->loadProgress(), 1.0f / track->chunkCount());  // chunk 0 is there at once
    EXPECT_TRUE(track->isInMemory());
    ASSERT_TRUE(waitUntilLoaded(*track));

    const std::vector<float> all = readSource(*track, track->length() + 10);
    ASSERT_EQ(all.size(), straight.size());
    EXPECT_EQ(maxDifference(all, straight, 0), 0.0f) << rate;
    EXPECT_TRUE(track->finished());
    std::vector<float> more(64);
    EXPECT_EQ(track->read(more), 0u);

    // Chunks decoded in order continue one another, so the peaks equal one pass over it all.
    api::TrackPeaks expected(straight.size() / 2);
    BandPeakFilter(rate).update(expected, 0, straight);
    auto peaks = track->peaks();
    ASSERT_TRUE(peaks);
    ASSERT_EQ(peaks->entryCount(), expected.entryCount());
    for (std::size_t i = 0; i < expected.entryCount(); ++i)
      ASSERT_EQ(peaks->entry(i), expected.entry(i)) << "entry " << i;
  }
}

TEST_F(MemoryTrackTest, AnUndecodedChunkReadsAsNothingUntilItIsDecodedNext) {
  const std::vector<float> straight = testing::decodeFile(path_, 48000);
  auto gated = std::make_unique<GatedDecoder>(openOrFail(path_, 48000));
  GatedDecoder& gate = *gated;
  gate.setFrameBudget(chunk);  // chunk 0 only: the loader is then held in chunk 1
  auto track = make(std::move(gated), 48000);
  ASSERT_TRUE(track);
  ASSERT_TRUE(gate.waitUntilHeld());

  // Chunk 0 plays; its end is where the reader has to stop.
  track->seek(chunk - 100);
  std::vector<float> buffer(2 * 1000);
  EXPECT_EQ(track->read(buffer), 100u);
  EXPECT_FALSE(track->finished());

  const std::uint64_t target = 3 * chunk + 17;
  track->seek(target);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(track->read(buffer), 0u);
  EXPECT_FALSE(track->finished());

  gate.release();
  const std::vector<float> after = readSource(*track, 4000);
  ASSERT_EQ(after.size(), 2u * 4000);
  // Decoded after a seek of its own, chunk 3 joins the straight decode of the converted rate.
  EXPECT_LE(maxDifference(after, straight, target), 1e-5f);

  ASSERT_TRUE(waitUntilLoaded(*track));
  // Chunk 1 was under way; the waited-for chunk 3 came next, then 4 and 5 in order, and the gap
  // (chunk 2) last. Each jump is one seek.
  EXPECT_EQ(gate.seeks(), (std::vector<std::uint64_t>{3 * chunk, 2 * chunk}));
  track->seek(0);
  const std::vector<float> all = readSource(*track, track->length());
  EXPECT_LE(maxDifference(all, straight, 0), 1e-5f);
}

TEST_F(MemoryTrackTest, ADecoderThatEndsEarlyLeavesASilentTail) {
  // FLAC keeps the full length in its header; cutting the file leaves the frames short of it.
  const auto cut = dir_->file("cut.flac");
  zel::test::writeAudioFile(cut, testing::twoVoices(trackFrames), AudioFileType::flac);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 2 / 5);
  auto decoder = openOrFail(cut, 44100);
  ASSERT_TRUE(decoder);
  ASSERT_EQ(decoder->length(), trackFrames);
  // The cut shows as a failure or as the end, depending on where it falls.
  const std::vector<float> decodable = testing::readUntilFailure(*decoder);
  ASSERT_LT(decodable.size() / 2, trackFrames - chunk);

  auto track = make(openOrFail(cut, 44100), 44100);
  ASSERT_TRUE(track);
  ASSERT_TRUE(waitUntilLoaded(*track));
  const std::vector<float> all = readSource(*track, trackFrames + 10);
  ASSERT_EQ(all.size(), 2 * trackFrames);
  EXPECT_TRUE(track->finished());
  const std::span<const float> head(all.data(), decodable.size());
  EXPECT_EQ(maxDifference(head, decodable, 0), 0.0f);
  for (std::size_t i = decodable.size(); i < all.size(); ++i) ASSERT_EQ(all[i], 0.0f) << i;
}

TEST_F(MemoryTrackTest, SeeksClampToTheEnd) {
  auto track = make(openOrFail(path_, 44100), 44100);
  ASSERT_TRUE(track);
  track->seek(trackFrames + 5000);
  EXPECT_TRUE(track->finished());
  std::vector<float> buffer(200);
  EXPECT_EQ(track->read(buffer), 0u);
  track->seek(trackFrames - 10);
  ASSERT_TRUE(waitUntilLoaded(*track));
  EXPECT_EQ(track->read(buffer), 10u);
  EXPECT_TRUE(track->finished());
}

TEST_F(MemoryTrackTest, MemoryThatCannotBeHadHandsTheDecoderBack) {
  auto made = makeMemoryTrack(openOrFail(path_, 44100), std::uint64_t{1} << 61, chunk, 44100);
  ASSERT_FALSE(made);
  ASSERT_TRUE(made.error());
  // The decoder comes back untouched, at frame 0.
  EXPECT_EQ(testing::readAll(*made.error()).size() / 2, trackFrames);
}

TEST_F(MemoryTrackTest, AChunkSizeOfZeroCountsAsOne) {
  const auto small = dir_->file("small.wav");
  zel::test::writeAudioFile(small, testing::twoVoices(300), AudioFileType::wav);
  auto made = makeMemoryTrack(openOrFail(small, 44100), 300, 0, 44100);
  ASSERT_TRUE(made);
  MemoryTrack& track = **made;
  EXPECT_EQ(track.chunkFrames(), 1u);
  EXPECT_EQ(track.chunkCount(), 300u);
  ASSERT_TRUE(waitUntilLoaded(track));
  EXPECT_EQ(maxDifference(readSource(track, 300), testing::decodeFile(small, 44100), 0), 0.0f);
}

}  // namespace
}  // namespace zel::core::decode
