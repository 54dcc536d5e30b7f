// The audio thread's side of both sources (read, seek, finished, loadProgress, length) takes no
// lock, allocates and frees nothing and never waits, also while the decoding threads run and
// while chunks are missing.

#include <gtest/gtest.h>

#include <vector>

#include "core/decode/memory_track.h"
#include "core/decode/streaming_source.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/realtime_harness.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using zel::test::AudioFileType;

// Reads into `buffer` in pieces of varying size with seeks in between; returns a sum so nothing
// is optimised away.
double playAround(api::AudioSource& source, std::uint64_t length, int steps,
                  std::vector<float>& buffer) {
  double sum = 0;
  std::uint64_t state = 12345;
  for (int i = 0; i < steps; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const std::size_t frames = 1 + (state >> 33) % (buffer.size() / 2);
    const std::uint64_t got = source.read(std::span<float>(buffer.data(), 2 * frames));
    if (got > 0) sum += buffer[0];
    if (i % 7 == 0) source.seek((state >> 20) % (length + 1000));
    sum += source.finished() + source.loadProgress() + static_cast<double>(source.length());
  }
  return sum;
}

class SourceRealtime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "no harness under sanitizers";
    path_ = dir_.file("track.wav");
    zel::test::writeAudioFile(path_, testing::twoVoices(400000), AudioFileType::wav);
  }
  zel::test::TempDir dir_;
  std::filesystem::path path_;
};

TEST_F(SourceRealtime, MemoryTrackReadsAndSeeksWhileLoadingAndLoaded) {
  auto gated = std::make_unique<testing::GatedDecoder>(testing::openOrFail(path_, 48000));
  testing::GatedDecoder& gate = *gated;
  gate.setFrameBudget(MemoryTrack::standardChunkFrames);
  const std::uint64_t frames = gated->length();
  auto made = makeMemoryTrack(std::move(gated), frames, MemoryTrack::standardChunkFrames, 48000);
  ASSERT_TRUE(made);
  MemoryTrack& track = **made;
  ASSERT_TRUE(gate.waitUntilHeld());

  // Missing chunks: reads stop short and request them.
  std::vector<float> buffer(2 * 1024);
  zel::test::armRealtimeCounters();
  double sum = playAround(track, frames, 3000, buffer);
  EXPECT_EQ(zel::test::disarmRealtimeCounters(), zel::test::RealtimeCounts{});

  // Decoding under way on the loader thread, then everything there.
  gate.release();
  zel::test::armRealtimeCounters();
  sum += playAround(track, frames, 20000, buffer);
  EXPECT_EQ(zel::test::disarmRealtimeCounters(), zel::test::RealtimeCounts{});
  EXPECT_NE(sum, 0);
}

TEST_F(SourceRealtime, StreamReadsAndSeeksWhileTheFillerRuns) {
  auto made = StreamingSource::make(testing::openOrFail(path_, 48000), 48000);
  ASSERT_TRUE(made);
  StreamingSource& stream = **made;
  std::vector<float> buffer(2 * 1024);
  zel::test::armRealtimeCounters();
  const double sum = playAround(stream, stream.length(), 20000, buffer);
  EXPECT_EQ(zel::test::disarmRealtimeCounters(), zel::test::RealtimeCounts{});
  EXPECT_NE(sum, 0);
}

}  // namespace
}  // namespace zel::core::decode
