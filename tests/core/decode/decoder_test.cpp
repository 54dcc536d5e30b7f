// The readers and the rate conversion, on files written at test time in every format.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "core/decode/open_decoder.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using testing::decodeFile;
using testing::maxDifference;
using testing::openOrFail;
using testing::readAll;
using zel::test::AudioFileType;

// A seek test reads 4096 frames at each target, so the track must hold at least 100000 + 4096 =
// 104096 frames at every rate it seeks in.
constexpr std::uint64_t trackFrames = 150000;  // at 44100 Hz, past the last seek target

// Each test runs once per file type listed in the instantiation below. GoogleTest builds a new
// fixture for every run, so each one starts with its own directory.
class DecoderFormat : public ::testing::TestWithParam<AudioFileType> {
 protected:
  // GetParam() picks both the encoder and the extension, so a test body never names a format. A
  // second call with the same name in one test would write to the same path.
  std::filesystem::path write(const zel::test::TestAudio& audio, std::string name = "track") {
    const auto path = dir_.file(name + std::string(zel::test::extensionOf(GetParam())));
    zel::test::writeAudioFile(path, audio, GetParam());
    return path;
  }
  zel::test::TempDir dir_;
};

TEST_P(DecoderFormat, LengthEqualsTheFramesDecoded) {
  const auto path = write(testing::twoVoices(trackFrames));
  // The file's own rate, one above it and one below it, so that the length is checked without
  // conversion, with upsampling and with downsampling.
  for (std::uint32_t rate : {44100u, 48000u, 22050u}) {
    auto decoder = openOrFail(path, rate);
    ASSERT_TRUE(decoder);
    const std::vector<float> all = readAll(*decoder, 777);
    // Samples are interleaved stereo, two floats to a frame, so the frame count is half the
    // vector's size.
    EXPECT_EQ(all.size() / 2, decoder->length()) << rate << " Hz";
    if (rate == 44100) {
      // This has to hold for MP3 too. Its frames carry 1152 samples and 150000 is not a multiple
      // of that, so the encoder's padding must not be counted.
      EXPECT_EQ(decoder->length(), trackFrames);
    }
  }
}

TEST_P(DecoderFormat, SeeksGiveTheSamplesOfAStraightDecode) {
  const auto path = write(testing::twoVoices(trackFrames));
  struct Case {
    std::uint32_t rate;
    float tolerance;  // the converter's own rounding differs slightly with its starting point
  };
  // At the file's own rate nothing is converted, so there the samples must match exactly.
  for (const Case& c : {Case{44100, 0.0f}, Case{48000, 1e-5f}}) {
    const std::vector<float> straight = decodeFile(path, c.rate);
    auto decoder = openOrFail(path, c.rate);
    ASSERT_TRUE(decoder);
    // Forwards and backwards, with reads in between.
    for (std::uint64_t target : {100000ull, 1ull, 65536ull, 1ull, 100000ull}) {
      // Targets 1 and 100000 each come up twice, reached from different positions, so state left
      // over from the previous read would show as a difference.
      ASSERT_TRUE(decoder->seek(target));
      std::vector<float> after(2 * 4096);
      auto got = decoder->read(after);
      ASSERT_TRUE(got) << got.error();
      // A short read would leave zeros at the end of the buffer, and the comparison below would
      // then blame the seek for them.
      ASSERT_EQ(*got, 4096u);
      EXPECT_LE(maxDifference(after, straight, target), c.tolerance)
          << "seek to " << target << " at " << c.rate << " Hz";
    }
  }
}

TEST_P(DecoderFormat, SeekAtOrPastTheEndReadsNothing) {
  const auto path = write(testing::twoVoices(20000));
  for (std::uint32_t rate : {44100u, 48000u}) {
    auto decoder = openOrFail(path, rate);
    ASSERT_TRUE(decoder);
    // The end itself, just past it, and 2^62, which no longer fits in 64 bits once multiplied by a
    // sample rate. All three seeks must succeed and the read must then report 0 frames, not an
    // error.
    for (std::uint64_t target : {decoder->length(), decoder->length() + 5, std::uint64_t{1} << 62}) {
      ASSERT_TRUE(decoder->seek(target));
      std::vector<float> buffer(200);
      auto got = decoder->read(buffer);
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, 0u) << target;
    }
    // Having stood past the end must not be final: after a seek to 0 the whole track comes out
    // again.
    ASSERT_TRUE(decoder->seek(0));
    EXPECT_EQ(readAll(*decoder).size() / 2, decoder->length());
  }
}

// Frequency from the rising zero crossings between the first and the last one in the middle.
double frequencyOf(const std::vector<float>& stereo, double rate) {
  const std::size_t frames = stereo.size() / 2;
  std::vector<double> crossings;
  // Only the left channel is examined, and the outer tenths are left out so that effects at the
  // start and end of the track don't count. The test on f + 1 keeps the look at the next frame
  // inside the vector.
  for (std::size_t f = frames / 10; f + 1 < frames * 9 / 10; ++f) {
    const float a = stereo[2 * f], b = stereo[2 * f + 2];
    // A straight line between the two samples places the crossing within the frame: a = -0.1 and b
    // = 0.3 give -0.1 / -0.4 = 0.25, a quarter of the way to the next frame. The condition keeps a
    // - b below zero, so the division is defined.
    if (a < 0 && b >= 0) crossings.push_back(static_cast<double>(f) + a / (a - b));
  }
  // One crossing spans no period. The 0 returned here fails the callers' frequency checks.
  if (crossings.size() < 2) return 0;
  // n crossings enclose n - 1 periods. At 48000 Hz a 1000 Hz tone crosses every 48 frames.
  return (crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

TEST_P(DecoderFormat, ToneAt44100OpenedAt48000KeepsItsFrequencyAndLength) {
  // Two seconds at 44100 Hz, which become 96000 frames at 48000 Hz.
  constexpr std::uint64_t frames = 88200;
  const auto path = write(zel::test::tone(frames, 1000.0, 0.5f));
  auto decoder = openOrFail(path, 48000);
  ASSERT_TRUE(decoder);
  const double expectedLength = frames * 48000.0 / 44100.0;
  EXPECT_LE(std::fabs(static_cast<double>(decoder->length()) - expectedLength), 1.0);
  const std::vector<float> all = readAll(*decoder);
  EXPECT_EQ(all.size() / 2, decoder->length());
  // Samples passed on without conversion would measure about 1088 Hz here, 1000 * 48000 / 44100,
  // far outside the tolerance.
  EXPECT_NEAR(frequencyOf(all, 48000), 1000.0, 0.5);
}

TEST_P(DecoderFormat, MonoGivesTheSameSampleOnBothChannels) {
  const auto path = write(zel::test::tone(30000, 700.0, 0.5f, 44100, 1));
  for (std::uint32_t rate : {44100u, 48000u}) {
    const std::vector<float> all = decodeFile(path, rate);
    ASSERT_GT(all.size(), 0u);
    float loudest = 0;
    for (std::size_t f = 0; f < all.size() / 2; ++f) {
      ASSERT_EQ(all[2 * f], all[2 * f + 1]) << "frame " << f << " at " << rate << " Hz";
      // The left channel is enough for the peak, because the line above has just shown the right
      // one to be equal.
      loudest = std::max(loudest, std::fabs(all[2 * f]));
    }
    // Duplicated, not halved.
    EXPECT_GT(loudest, 0.45f);
  }
}

// The same bytes are opened under several extensions and under none, so a reader chosen by
// extension would fail for at least some of the names.
TEST_P(DecoderFormat, IsToldByItsBytesNotByItsName) {
  const auto right = write(testing::twoVoices(10000));
  for (const char* name : {"misnamed.mp3", "misnamed.ogg", "misnamed.wav", "no_extension"}) {
    const auto wrong = dir_.file(name);
    std::filesystem::copy_file(right, wrong, std::filesystem::copy_options::overwrite_existing);
    auto decoder = openOrFail(wrong, 44100);
    ASSERT_TRUE(decoder) << name;
    EXPECT_EQ(decoder->length(), 10000u) << name;
  }
}

// The lambda supplies the suffix of each test's name, which GoogleTest limits to letters, digits
// and underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormat,
                         ::testing::Values(AudioFileType::wav, AudioFileType::flac,
                                           AudioFileType::oggVorbis, AudioFileType::mp3),
                         [](const auto& info) { return std::string(zel::test::nameOf(info.param)); });

// Root mean square of one output channel.
float levelOf(const std::vector<float>& stereo, int channel) {
  double sum = 0;
  for (std::size_t f = 0; f < stereo.size() / 2; ++f) sum += stereo[2 * f + channel] * stereo[2 * f + channel];
  // The divisor is at least 1, so an empty vector gives a level of 0 instead of a division by
  // zero.
  return static_cast<float>(std::sqrt(sum / std::max<std::size_t>(stereo.size() / 2, 1)));
}

// Channel order depends on the format, so an index alone does not tell the side: channel 1 is
// front right in a WAVE file but centre in a Vorbis file of three or eight channels.
TEST(DecoderChannels, MoreChannelsAreMixedDownBySide) {
  // One channel of a multi-channel file carries a tone; the others are silent.
  struct Case {
    AudioFileType type;
    std::uint32_t channels, channel;
    // Which outputs must carry the tone. A centre channel goes to both and the low frequency
    // channel to neither.
    bool left, right;
  };
  const std::vector<Case> cases = {
      // WAVE order: front left, front right, centre, low frequency, back left, back right.
      {AudioFileType::wavFloat, 6, 0, true, false}, {AudioFileType::wavFloat, 6, 1, false, true},
      {AudioFileType::wavFloat, 6, 2, true, true},  {AudioFileType::wavFloat, 6, 3, false, false},
      {AudioFileType::wavFloat, 6, 4, true, false}, {AudioFileType::wavFloat, 6, 5, false, true},
      {AudioFileType::flac, 6, 1, false, true},
      // Vorbis order for eight channels: front left, centre, front right, side left, side right,
      // back left, back right, low frequency. (Six-channel files are not written here: the
      // Vorbis encoder leaks in its 5.1 set-up.)
      {AudioFileType::oggVorbis, 8, 1, true, true}, {AudioFileType::oggVorbis, 8, 2, false, true},
      {AudioFileType::oggVorbis, 8, 3, true, false}, {AudioFileType::oggVorbis, 8, 7, false, false},
      // Three channels: left, centre, right.
      {AudioFileType::oggVorbis, 3, 1, true, true}, {AudioFileType::oggVorbis, 3, 2, false, true},
  };
  zel::test::TempDir dir;
  for (const Case& c : cases) {
    zel::test::TestAudio audio = zel::test::silence(20000, 44100, c.channels);
    const zel::test::TestAudio voice = zel::test::tone(20000, 500, 0.9f, 44100, 1);
    // Frame f of a channel lies at channels * f + channel: in a six-channel file, frame 2 of
    // channel 4 is sample 16.
    for (std::uint64_t f = 0; f < 20000; ++f) audio.samples[c.channels * f + c.channel] = voice.samples[f];
    const auto path = dir.file("many" + std::string(zel::test::extensionOf(c.type)));
    zel::test::writeAudioFile(path, audio, c.type);
    const std::vector<float> all = decodeFile(path, 44100);
    const std::string what = std::string(zel::test::nameOf(c.type)) + " channel " +
                             std::to_string(c.channel) + " of " + std::to_string(c.channels);
    // A sine of amplitude 0.9 has a level of about 0.64, so the mix may weaken it some twelvefold
    // before it counts as silent, while slight codec noise on the other side stays below the
    // limit.
    EXPECT_EQ(levelOf(all, 0) > 0.05f, c.left) << what;
    EXPECT_EQ(levelOf(all, 1) > 0.05f, c.right) << what;
  }
}

// The same full-scale tone on all eight channels adds up in phase, the worst case for a mix. The
// weights of one side must therefore sum to no more than 1; the margin in the check is for
// rounding.
TEST(DecoderChannels, AFullMixDownNeverExceedsTheLoudestChannel) {
  zel::test::TempDir dir;
  const zel::test::TestAudio audio = zel::test::tone(10000, 300, 1.0f, 44100, 8);
  const auto path = dir.file("eight.wav");
  zel::test::writeAudioFile(path, audio, AudioFileType::wavFloat);
  const std::vector<float> all = decodeFile(path, 44100);
  ASSERT_EQ(all.size(), 2u * 10000);
  for (float v : all) ASSERT_LE(std::fabs(v), 1.0001f);
}

// Both formats then begin with the same bytes, so the reader has to look behind the tag to tell
// them apart.
TEST(DecoderTags, AnId3TagBeforeTheAudioIsSkipped) {
  zel::test::TempDir dir;
  // A tag of 2000 bytes (with padding), as taggers put before MP3 and sometimes FLAC data.
  std::string tag = std::string("ID3\x04\x00\x00", 6) + std::string("\x00\x00\x0f\x46", 4);
  // The lengths are given explicitly because the literals contain zero bytes, at which a plain C
  // string would end.
  tag += std::string("TIT2") + std::string("\x00\x00\x00\x06\x00\x00", 6) + std::string("\x03Song", 5);
  // The size in an ID3v2 header uses seven bits per byte, so 0x0f and 0x46 mean 15 * 128 + 70 =
  // 1990. It leaves out the 10 header bytes, hence 2000 in all.
  tag.resize(10 + 0x0f * 128 + 0x46, '\0');
  for (AudioFileType type : {AudioFileType::mp3, AudioFileType::flac}) {
    const auto plain = dir.file("plain" + std::string(zel::test::extensionOf(type)));
    zel::test::writeAudioFile(plain, testing::twoVoices(30000), type);
    const auto tagged = dir.file("tagged" + std::string(zel::test::extensionOf(type)));
    {
      // The inner block closes the stream, so the file is completely written before it is decoded.
      std::ofstream out(tagged, std::ios::binary);
      out << tag << std::ifstream(plain, std::ios::binary).rdbuf();
    }
    const std::vector<float> expected = decodeFile(plain, 44100);
    const std::vector<float> actual = decodeFile(tagged, 44100);
    ASSERT_EQ(actual.size(), expected.size()) << zel::test::nameOf(type);
    EXPECT_EQ(maxDifference(actual, expected, 0), 0.0f) << zel::test::nameOf(type);
  }
}

TEST(DecoderRates, LowRateMonoMp3IsConvertedToTheAskedRate) {
  zel::test::TempDir dir;
  const auto path = dir.file("low.mp3");
  zel::test::writeAudioFile(path, zel::test::tone(22050, 500, 0.5f, 22050, 1), AudioFileType::mp3);
  auto decoder = openOrFail(path, 44100);
  ASSERT_TRUE(decoder);
  // One second of audio at either rate: 22050 frames in, 44100 out. Without conversion the tone
  // would measure 1000 Hz below.
  EXPECT_EQ(decoder->length(), 44100u);
  const std::vector<float> all = readAll(*decoder);
  EXPECT_EQ(all.size() / 2, 44100u);
  EXPECT_NEAR(frequencyOf(all, 44100), 500.0, 0.5);
}

TEST(DecoderPaths, PathsAreTheirOwnBytes) {
  zel::test::TempDir dir;
  const zel::test::TestAudio audio = zel::test::tone(5000, 440, 0.5f);
  // UTF-8 and a name that is not valid UTF-8: both are only bytes to the file system.
  for (std::string name : {std::string("Caf\xc3\xa9 \xe2\x99\xab.flac"), std::string("bad\xff\xfe.flac")}) {
    const std::filesystem::path path = dir.path() / name;
    zel::test::writeAudioFile(path, audio, AudioFileType::flac);
    auto decoder = openOrFail(path, 44100);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->length(), 5000u);
    const std::filesystem::path missing = dir.path() / ("gone " + name);
    // Called directly rather than through openOrFail, because here the failure is the expected
    // result and its text is compared.
    auto failed = openDecoder(missing, 44100);
    ASSERT_FALSE(failed);
    // The message repeats the path byte for byte, also where it is not valid UTF-8.
    EXPECT_EQ(failed.error(), "cannot decode " + dir.path().native() + "/gone " + name + ": no such file");
  }
}

TEST(DecoderFailures, AnMp3ThatChangesItsRateFailsInsteadOfPlayingAtTheWrongSpeed) {
  zel::test::TempDir dir;
  const auto first = dir.file("a.mp3");
  const auto second = dir.file("b.mp3");
  zel::test::writeAudioFile(first, zel::test::tone(44100, 440, 0.5f, 44100), AudioFileType::mp3);
  zel::test::writeAudioFile(second, zel::test::tone(32000, 440, 0.5f, 32000), AudioFileType::mp3);
  const auto joined = dir.file("joined.mp3");
  {
    std::ofstream out(joined, std::ios::binary);
    // An MP3 file is a sequence of frames that each state their own rate, so two files joined byte
    // by byte still parse, and the rate changes halfway.
    out << std::ifstream(first, std::ios::binary).rdbuf() << std::ifstream(second, std::ios::binary).rdbuf();
  }
  // Opening succeeds; the change of rate only shows once reading gets there.
  auto decoder = openOrFail(joined, 44100);
  ASSERT_TRUE(decoder);
  std::vector<float> buffer(2 * 4096);
  std::uint64_t frames = 0;
  std::string failure;
  // The bound of 1000 reads, about four million frames, ends the test even if the decoder never
  // reports an end or an error.
  for (int i = 0; i < 1000 && failure.empty(); ++i) {
    auto got = decoder->read(buffer);
    if (!got) failure = got.error();
    else if (*got == 0) break;
    else frames += *got;
  }
  // rfind with position 0 matches only at the start of the text. If the stream ended without an
  // error, failure is empty and the check fails.
  EXPECT_EQ(failure.rfind("decoding failed: ", 0), 0u) << failure << " after " << frames << " of " << decoder->length();
  // Nearly all of the first part's 44100 frames must have been delivered before the error.
  EXPECT_GE(frames, 44000u);
}

}  // namespace
}  // namespace zel::core::decode
