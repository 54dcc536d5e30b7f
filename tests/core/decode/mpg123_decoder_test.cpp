// MP3 seeks, bit for bit: after any seek the samples at the file's own rate are those of a
// straight decode from the start, at every bitrate from 32 to 320 kbit/s, constant and variable.
// Low bitrates are the hard case: a frame's main data may begin in the frames before it (the bit
// reservoir), so a seek must decode enough frames ahead of the target to refill it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using testing::decodeFile;
using testing::openOrFail;
using zel::test::AudioFileType;
using zel::test::BitrateMode;

constexpr double trackSeconds = 10;

struct Encoding {
  const char* name;
  BitrateMode mode;
  double level;           // libsndfile's compression level, 1 = smallest
  std::uint32_t rate;     // Hz
  double lowestKbps;      // the file's average bitrate lies in [lowest, highest]
  double highestKbps;
};

// Average bitrate of the whole file, tags included.
double averageKbps(const std::filesystem::path& path, double seconds) {
  return static_cast<double>(std::filesystem::file_size(path)) * 8 / seconds / 1000;
}

// Seek targets in frames: the start, around the first MPEG frames (1152 samples each), the
// middle, near the end, and back again; every one read after the one before.
std::vector<std::uint64_t> seekTargets(std::uint64_t frames) {
  return {1,          575,        576,       1151,          1152,          1153,
          4609,       frames / 2, frames / 3, frames - 9000, frames / 2 + 1, 100000,
          frames / 7, 2,          frames - 4097};
}

TEST(Mpg123DecoderSeek, EverySeekGivesTheStraightDecodeBitForBit) {
  const std::vector<Encoding> table = {
      {"cbr 320", BitrateMode::constant, 0.0, 44100, 300, 330},
      {"cbr 160", BitrateMode::constant, 0.5, 44100, 150, 170},
      {"cbr 96", BitrateMode::constant, 0.75, 44100, 90, 100},
      {"cbr 56", BitrateMode::constant, 0.9, 44100, 50, 60},
      {"cbr 32", BitrateMode::constant, 1.0, 44100, 30, 35},
      {"cbr 32 at 48000 Hz", BitrateMode::constant, 1.0, 48000, 30, 35},
      {"cbr 32 at 32000 Hz", BitrateMode::constant, 1.0, 32000, 30, 35},
      {"vbr best", BitrateMode::variable, 0.0, 44100, 100, 330},
      {"vbr 0.5", BitrateMode::variable, 0.5, 44100, 30, 330},
      {"vbr 0.75", BitrateMode::variable, 0.75, 44100, 30, 330},
      {"vbr 0.9", BitrateMode::variable, 0.9, 44100, 30, 330},
      {"vbr 1.0", BitrateMode::variable, 1.0, 44100, 20, 330},
      {"vbr 1.0 at 48000 Hz", BitrateMode::variable, 1.0, 48000, 20, 330},
      {"vbr 1.0 at 22050 Hz", BitrateMode::variable, 1.0, 22050, 8, 330},
      {"abr 1.0", BitrateMode::average, 1.0, 44100, 20, 330},
  };
  zel::test::TempDir dir;
  for (const Encoding& e : table) {
    const auto path = dir.file("seek.mp3");
    const auto frames = static_cast<std::uint64_t>(trackSeconds * e.rate);
    zel::test::writeAudioFile(path, zel::test::musicLike(frames, e.rate), AudioFileType::mp3,
                              {.mode = e.mode, .compressionLevel = e.level});
    const double kbps = averageKbps(path, trackSeconds);
    std::printf("%-22s %6.1f kbit/s\n", e.name, kbps);

    const std::vector<float> straight = decodeFile(path, e.rate);
    ASSERT_GT(straight.size(), 2 * (frames - 2000)) << e.name;
    {
      // Opened without the scan of every frame header, as the decks open it: the same samples.
      auto unscanned = openDecoder(path, e.rate, LengthScan::later);
      ASSERT_TRUE(unscanned) << unscanned.error();
      EXPECT_TRUE(testing::readAll(**unscanned) == straight) << e.name << ", opened without the scan";
    }
    auto decoder = openOrFail(path, e.rate);
    ASSERT_TRUE(decoder) << e.name;
    for (const std::uint64_t target : seekTargets(straight.size() / 2)) {
      ASSERT_TRUE(decoder->seek(target)) << e.name;
      std::vector<float> after(2 * 4096);
      auto got = decoder->read(after);
      ASSERT_TRUE(got) << e.name << ": " << got.error();
      ASSERT_EQ(*got, 4096u) << e.name << ", seek to " << target;
      std::uint64_t differing = 0;
      float worst = 0;
      for (std::size_t i = 0; i < after.size(); ++i) {
        const float difference = std::fabs(after[i] - straight[2 * target + i]);
        if (difference != 0) ++differing;
        worst = std::max(worst, difference);
      }
      EXPECT_EQ(differing, 0u) << e.name << " (" << kbps << " kbit/s), seek to " << target
                               << ": largest difference " << worst;
    }
  }
}

}  // namespace
}  // namespace zel::core::decode
