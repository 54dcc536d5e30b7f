// Files that open but lie: float samples near the float range, a WAV with more than one data
// chunk, an Ogg file whose last granule position claims years. Each plays what it holds, or is
// refused with a reason; none loads as a track of no frames or of an absurd length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/decode/clean_sample.h"
#include "core/decode/open_decoder.h"
#include "core/decode/track_source.h"
#include "tests/core/decode/damaged_ogg.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using zel::test::AudioFileType;

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

constexpr std::uint32_t deviceRate = 48000;

// ---- Float samples near the float range ----

// Between the spikes the audio stays what it was: the filter of the rate converter reaches a few
// milliseconds, far less than this.
constexpr std::uint64_t spikeReachFrames = 4800;  // at the device rate

TEST(DamagedFloatWav, HugeSamplesAreBoundedBeforeTheRateIsConverted) {
  zel::test::TempDir dir;
  for (const std::uint32_t fileRate : {22050u, 32000u, 44100u}) {
    SCOPED_TRACE(std::to_string(fileRate) + " Hz");
    const zel::test::TestAudio clean = zel::test::tone(2 * fileRate, 440, 0.5f, fileRate);
    zel::test::TestAudio spiked = clean;
    // A few samples near the top of the float range, of both signs, alone and in a run.
    const std::vector<std::uint64_t> spikeFrames = {fileRate / 2, fileRate / 2 + 1, fileRate / 2 + 2, fileRate};
    spiked.samples[2 * spikeFrames[0]] = 1e38f;
    spiked.samples[2 * spikeFrames[1] + 1] = -1e38f;
    spiked.samples[2 * spikeFrames[2]] = FLT_MAX;
    spiked.samples[2 * spikeFrames[3]] = -FLT_MAX;
    spiked.samples[2 * spikeFrames[3] + 1] = 3e37f;
    const auto cleanPath = dir.file("clean" + std::to_string(fileRate) + ".wav");
    const auto spikedPath = dir.file("spiked" + std::to_string(fileRate) + ".wav");
    zel::test::writeAudioFile(cleanPath, clean, AudioFileType::wavFloat);
    zel::test::writeAudioFile(spikedPath, spiked, AudioFileType::wavFloat);

    const std::vector<float> expected = testing::decodeFile(cleanPath, deviceRate);
    const std::vector<float> decoded = testing::decodeFile(spikedPath, deviceRate);
    ASSERT_EQ(decoded.size(), expected.size());
    std::size_t outside = 0;
    for (const float sample : decoded) outside += !(std::fabs(sample) <= 2 * maxSampleMagnitude);
    EXPECT_EQ(outside, 0u) << "samples that are not finite or beyond the bound";

    for (std::uint64_t frame = 0; frame < decoded.size() / 2; ++frame) {
      bool nearSpike = false;
      for (const std::uint64_t spike : spikeFrames) {
        const std::uint64_t at = spike * deviceRate / fileRate;
        nearSpike = nearSpike || (frame + spikeReachFrames > at && frame < at + spikeReachFrames);
      }
      if (nearSpike) continue;
      ASSERT_NEAR(decoded[2 * frame], expected[2 * frame], 1e-5f) << "frame " << frame;
      ASSERT_NEAR(decoded[2 * frame + 1], expected[2 * frame + 1], 1e-5f) << "frame " << frame;
    }
  }
}

// ---- A WAV with more than one data chunk ----

void put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A RIFF chunk: its id, its size and its body, padded to an even size.
std::vector<unsigned char> chunk(const char* id, const std::vector<unsigned char>& body) {
  std::vector<unsigned char> out(8 + body.size() + body.size() % 2);
  std::copy_n(id, 4, out.begin());
  put32(out, 4, static_cast<std::uint32_t>(body.size()));
  std::copy(body.begin(), body.end(), out.begin() + 8);
  return out;
}

class TwoDataChunks : public ::testing::Test {
 protected:
  // 0.1 s of 16-bit stereo, as libsndfile writes it: the header, then one data chunk at the end.
  void SetUp() override {
    const auto original = dir.file("original.wav");
    zel::test::writeAudioFile(original, testing::twoVoices(frames), AudioFileType::wav);
    expected = testing::decodeFile(original, 44100);
    const std::vector<unsigned char> bytes = readBytes(original);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t data = text.find("data");
    ASSERT_NE(data, std::string::npos);
    header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(data));
    audio.assign(bytes.begin() + static_cast<std::ptrdiff_t>(data) + 8, bytes.end());
    ASSERT_EQ(audio.size(), frames * 4);
  }

  // The header followed by `chunks`, with the RIFF size made right.
  std::filesystem::path write(const std::string& name, const std::vector<std::vector<unsigned char>>& chunks) {
    std::vector<unsigned char> file = header;
    for (const auto& c : chunks) file.insert(file.end(), c.begin(), c.end());
    put32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    const auto path = dir.file(name + ".wav");
    writeBytes(path, file);
    return path;
  }

  static constexpr std::uint64_t frames = 4410;
  zel::test::TempDir dir;
  std::vector<unsigned char> header;  // up to the data chunk
  std::vector<unsigned char> audio;   // the data chunk's bytes
  std::vector<float> expected;
};

TEST_F(TwoDataChunks, TheFirstThatHoldsAudioIsPlayed) {
  const std::vector<unsigned char> cut(audio.begin(), audio.begin() + 3);
  const std::vector<unsigned char> shortRun(audio.begin(), audio.begin() + 400);
  const struct {
    const char* name;
    std::vector<std::vector<unsigned char>> chunks;
  } cases[] = {
      {"an empty one after the audio", {chunk("data", audio), chunk("data", {})}},
      {"a cut one after the audio", {chunk("data", audio), chunk("data", cut)}},
      {"a short one after the audio", {chunk("data", audio), chunk("data", shortRun)}},
      {"the audio twice", {chunk("data", audio), chunk("data", audio)}},
      {"an empty one before the audio", {chunk("data", {}), chunk("data", audio)}},
      {"a list chunk between", {chunk("data", audio), chunk("LIST", {'I', 'N', 'F', 'O'}), chunk("data", {})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = write(c.name, c.chunks);
    EXPECT_EQ(testing::decodeFile(path, 44100), expected);
    for (const std::uint32_t rate : {44100u, deviceRate}) {
      for (const std::uint64_t memoryFrames : {std::uint64_t{1} << 30, std::uint64_t{0}}) {
        auto source = openTrackSource(path, {.sampleRate = rate, .maxMemoryFrames = memoryFrames, .streamRingFrames = rate});
        ASSERT_TRUE(source) << source.error();
        const std::uint64_t played = testing::readSource(**source, UINT64_MAX / 4).size() / 2;
        EXPECT_EQ(played, frames * rate / 44100) << rate << " Hz";
        EXPECT_TRUE((*source)->finished());
      }
    }
  }
}

TEST_F(TwoDataChunks, AFileWhoseDataChunksAreEmptyIsRefused) {
  using Chunks = std::vector<std::vector<unsigned char>>;
  for (const Chunks& chunks : {Chunks{chunk("data", {})}, Chunks{chunk("data", {}), chunk("data", {})},
                               Chunks{chunk("data", {}), chunk("data", {1, 2, 3})}}) {
    const auto path = write("empty" + std::to_string(chunks.size()) + std::to_string(chunks.back().size()), chunks);
    const std::string expectedError = "cannot decode " + path.native() + ": decoding failed: no audio data";
    auto decoder = openDecoder(path, 44100);
    ASSERT_FALSE(decoder);
    EXPECT_EQ(decoder.error(), expectedError);
    auto source = openTrackSource(path, {.sampleRate = deviceRate, .maxMemoryFrames = 1 << 30, .streamRingFrames = deviceRate});
    ASSERT_FALSE(source);
    EXPECT_EQ(source.error(), expectedError);
  }
}

// ---- An Ogg file whose last granule position is absurd ----

TEST(AbsurdOggLength, CountsAsUnknownAndTheDataEndsTheTrack) {
  zel::test::TempDir dir;
  const auto original = dir.file("original.ogg");
  constexpr std::uint64_t frames = 3 * 44100;
  zel::test::writeAudioFile(original, testing::twoVoices(frames), AudioFileType::oggVorbis);
  const std::vector<unsigned char> bytes = readBytes(original);
  const std::uint64_t originalPlayed = testing::decodeFile(original, deviceRate).size() / 2;

  for (const std::uint64_t granule : {std::uint64_t{1'000'000'000'000}, std::uint64_t{INT64_MAX}}) {
    SCOPED_TRACE(std::to_string(granule));
    std::vector<unsigned char> damaged = bytes;
    const testing::OggPage last = testing::oggPages(damaged).back();
    for (int i = 0; i < 8; ++i) damaged[last.start + 6 + i] = static_cast<unsigned char>(granule >> (8 * i));
    testing::rewriteChecksum(damaged, last);
    const auto path = dir.file("granule " + std::to_string(granule) + ".ogg");
    writeBytes(path, damaged);

    for (const std::uint32_t rate : {44100u, deviceRate}) {
      auto decoder = openDecoder(path, rate);
      ASSERT_TRUE(decoder) << decoder.error();
      EXPECT_EQ((*decoder)->length(), 0u) << rate << " Hz";
    }
    auto source = openTrackSource(path, {.sampleRate = deviceRate, .maxMemoryFrames = 1 << 30, .streamRingFrames = deviceRate});
    ASSERT_TRUE(source) << source.error();
    EXPECT_EQ((*source)->length(), 0u);
    const std::uint64_t played = testing::readSource(**source, UINT64_MAX / 4).size() / 2;
    EXPECT_TRUE((*source)->finished());
    // The last page is no longer cut to its granule position: at most one block more.
    EXPECT_GE(played, originalPlayed);
    EXPECT_LT(played, originalPlayed + 2048 * deviceRate / 44100);
  }
}

}  // namespace
}  // namespace zel::core::decode
