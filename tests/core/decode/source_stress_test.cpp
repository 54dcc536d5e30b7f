// Seeks and reads on an audio thread racing the memory track's loader and the stream's filler.
// Every frame that comes back must be the frame of a straight decode at the position read.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/decode/memory_track.h"
#include "core/decode/streaming_source.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using zel::test::AudioFileType;

constexpr std::uint64_t trackFrames = 300000;

struct Random {
  std::uint64_t state;
  std::uint64_t next(std::uint64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  }
};

class SourceStressTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new zel::test::TempDir;
    path_ = dir_->file("track.wav");
    zel::test::writeAudioFile(path_, testing::twoVoices(trackFrames), AudioFileType::wav);
    straight_ = testing::decodeFile(path_, 44100);
  }
  static void TearDownTestSuite() { delete dir_; }

  // Checks `got` frames read at `position` against the straight decode; false on a mismatch.
  static bool matches(const std::vector<float>& buffer, std::uint64_t got, std::uint64_t position) {
    if (2 * (position + got) > straight_.size()) return false;
    for (std::uint64_t i = 0; i < 2 * got; ++i)
      if (buffer[i] != straight_[2 * position + i]) return false;
    return true;
  }

  static inline zel::test::TempDir* dir_ = nullptr;
  static inline std::filesystem::path path_;
  static inline std::vector<float> straight_;
};

using MemoryTrackStress = SourceStressTest;
using StreamingSourceStress = SourceStressTest;

TEST_F(MemoryTrackStress, ReadsAndSeeksRaceTheLoader) {
  for (std::uint64_t round = 0; round < 6; ++round) {
    // Small chunks, so that the reader keeps running into chunks not decoded yet.
    auto made = makeMemoryTrack(testing::openOrFail(path_, 44100), trackFrames, 8192, 44100);
    ASSERT_TRUE(made);
    MemoryTrack& track = **made;
    std::atomic<int> mismatches{0};
    std::thread audio([&] {
      Random random{round + 1};
      std::vector<float> buffer(2 * 2048);
      std::uint64_t position = 0;
      // The last rounds stop early, so the track is destroyed while its loader is busy.
      const int steps = round >= 4 ? 50 : 4000;
      for (int step = 0; step < steps; ++step) {
        if (random.next(5) == 0) {
          position = random.next(trackFrames + 100);
          track.seek(position);
          position = std::min(position, trackFrames);
        }
        const std::uint64_t frames = 1 + random.next(2048);
        const std::uint64_t got = track.read(std::span<float>(buffer.data(), 2 * frames));
        if (got > 0 && !matches(buffer, got, position)) ++mismatches;
        position += got;
        if (track.finished() != (position >= trackFrames)) ++mismatches;
      }
    });
    audio.join();
    EXPECT_EQ(mismatches.load(), 0) << "round " << round;
  }
}

TEST_F(StreamingSourceStress, EverySeekLandsExactlyOnItsTarget) {
  for (std::uint64_t round = 0; round < 3; ++round) {
    // A small ring keeps the filler busy right behind the reader.
    auto made = StreamingSource::make(testing::openOrFail(path_, 44100), 2048);
    ASSERT_TRUE(made);
    StreamingSource& stream = **made;
    std::atomic<int> mismatches{0}, stuck{0};
    std::thread audio([&] {
      Random random{round + 100};
      std::vector<float> buffer(2 * 1024);
      for (int seek = 0; seek < 150; ++seek) {
        // Sometimes two seeks in a row, before the filler can handle the first.
        if (random.next(4) == 0) stream.seek(random.next(trackFrames));
        const std::uint64_t target = random.next(trackFrames + 5000);
        stream.seek(target);
        std::uint64_t position = std::min(target, trackFrames);
        const std::uint64_t wanted = 1 + random.next(6000);
        std::uint64_t heard = 0;
        for (int attempt = 0; attempt < 200000 && heard < wanted; ++attempt) {
          const std::uint64_t frames = 1 + random.next(1024);
          const std::uint64_t got = stream.read(std::span<float>(buffer.data(), 2 * frames));
          if (got > 0 && !matches(buffer, got, position)) ++mismatches;
          position += got;
          heard += got;
          if (got == 0 && stream.finished()) break;
          if (got == 0) std::this_thread::yield();
        }
        if (heard < wanted && position < trackFrames) ++stuck;
      }
    });
    audio.join();
    EXPECT_EQ(mismatches.load(), 0) << "round " << round;
    EXPECT_EQ(stuck.load(), 0) << "round " << round;
  }
}

TEST_F(StreamingSourceStress, DestroyingWhileTheFillerWorksIsSafe) {
  for (int round = 0; round < 10; ++round) {
    auto made = StreamingSource::make(testing::openOrFail(path_, 44100), 1024);
    ASSERT_TRUE(made);
    std::unique_ptr<StreamingSource> stream = std::move(*made);
    std::thread audio([&] {
      std::vector<float> buffer(2 * 256);
      for (int i = 0; i < 50; ++i) {
        stream->read(buffer);
        if (i % 10 == 0) stream->seek(static_cast<std::uint64_t>(i) * 997);
      }
    });
    audio.join();
    stream.reset();
  }
}

}  // namespace
}  // namespace zel::core::decode
