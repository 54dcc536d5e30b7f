// Bad input gets an error text, never a crash, a hang or a leak (this file is the one to run
// under AddressSanitizer).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <map>
#include <fstream>
#include <random>
#include <vector>

#include "core/decode/input_file.h"
#include "core/decode/open_decoder.h"
#include "core/decode/track_source.h"
#include "core/decode/vorbisfile_decoder.h"
#include "tests/core/decode/damaged_ogg.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::decode {
namespace {

using zel::test::AudioFileType;

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put16(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A 16-bit PCM WAVE file with the given header values and 4000 bytes of silence.
std::vector<unsigned char> waveBytes(std::uint32_t channels, std::uint32_t rate) {
  const std::uint32_t dataBytes = 4000;
  std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
  put32(out, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<unsigned char>(c));
  put32(out, 16);
  put16(out, 1);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * 2);
  put16(out, channels * 2);
  put16(out, 16);
  for (char c : std::string("data")) out.push_back(static_cast<unsigned char>(c));
  put32(out, dataBytes);
  out.resize(out.size() + dataBytes);
  return out;
}

TEST(DecoderOpenFailures, GiveTheirReasonAfterThePath) {
  zel::test::TempDir dir;
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;  // not written when empty and `create` is false
    bool create;
    const char* reason;
  };
  std::vector<unsigned char> text(300);
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = "This is no music.\n"[i % 18];
  std::vector<unsigned char> noise(20000);
  std::mt19937 random(7);
  for (auto& b : noise) b = static_cast<unsigned char>(random());
  noise[0] = 0;  // a random first byte might look like MPEG sync
  const std::vector<Case> cases = {
      {"missing.wav", {}, false, "no such file"},
      {"empty.mp3", {}, true, "the file is empty"},
      {"text.mp3", text, true, "not a WAV, FLAC, Ogg Vorbis or MP3 file"},
      {"noise.flac", noise, true, "not a WAV, FLAC, Ogg Vorbis or MP3 file"},
      {"many.wav", waveBytes(100, 44100), true, "unsupported channel count 100"},
      {"slow.wav", waveBytes(2, 5), true, "unsupported sample rate 5 Hz"},
      {"fast.wav", waveBytes(2, 10000000), true, "unsupported sample rate 10000000 Hz"},
  };
  for (const Case& c : cases) {
    const auto path = dir.file(c.name);
    if (c.create) writeBytes(path, c.bytes);
    auto decoder = openDecoder(path, 48000);
    ASSERT_FALSE(decoder) << c.name;
    EXPECT_EQ(decoder.error(), "cannot decode " + path.native() + ": " + c.reason);
  }
}

TEST(DecoderOpenFailures, AFolderAPipeOrAnAbsurdOutputRateIsRefused) {
  zel::test::TempDir dir;
  const auto folder = dir.file("album.wav");
  std::filesystem::create_directory(folder);
  auto decoder = openDecoder(folder, 44100);
  ASSERT_FALSE(decoder);
  EXPECT_EQ(decoder.error(), "cannot decode " + folder.native() + ": is a folder");

  const auto pipe = dir.file("pipe.mp3");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  auto fromPipe = openDecoder(pipe, 44100);  // must not wait for a writer
  ASSERT_FALSE(fromPipe);
  EXPECT_EQ(fromPipe.error(), "cannot decode " + pipe.native() + ": not a regular file");

  const auto good = dir.file("good.wav");
  zel::test::writeAudioFile(good, zel::test::tone(1000, 440), AudioFileType::wav);
  for (std::uint32_t rate : {0u, 999u, 768001u}) {
    auto refused = openDecoder(good, rate);
    ASSERT_FALSE(refused) << rate;
    EXPECT_EQ(refused.error(), "cannot decode " + good.native() + ": unsupported output rate " +
                                   std::to_string(rate) + " Hz");
  }
}

// Opens, reads to the end, seeks and reads again; every failure must carry its prefix and every
// sample must be finite. Returns what happened, for the message.
std::string exercise(const std::filesystem::path& path, std::uint32_t rate) {
  auto decoder = openDecoder(path, rate);
  if (!decoder) {
    EXPECT_EQ(decoder.error().rfind("cannot decode " + path.native() + ": ", 0), 0u) << decoder.error();
    return "refused: " + decoder.error();
  }
  std::vector<float> buffer(2 * 1024);
  std::uint64_t frames = 0;
  std::string outcome = "decoded";
  auto readSome = [&](int reads) {
    for (int i = 0; i < reads; ++i) {
      auto got = (*decoder)->read(buffer);
      if (!got) {
        EXPECT_EQ(got.error().rfind("decoding failed: ", 0), 0u) << got.error();
        outcome = got.error();
        return;
      }
      if (*got == 0) return;
      for (std::size_t s = 0; s < 2 * *got; ++s) ASSERT_TRUE(std::isfinite(buffer[s]));
      frames += *got;
    }
  };
  readSome(2000);
  for (std::uint64_t target : {(*decoder)->length() / 2, std::uint64_t{0}, std::uint64_t{12345}}) {
    auto sought = (*decoder)->seek(target);
    if (!sought) {
      EXPECT_EQ(sought.error().rfind("seeking failed: ", 0), 0u) << sought.error();
    }
    readSome(10);
  }
  return outcome + " (" + std::to_string(frames) + " frames)";
}

TEST(DecoderCorruptFiles, GiveErrorsOrAudioButNeverCrash) {
  zel::test::TempDir dir;
  for (AudioFileType type : {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                             AudioFileType::mp3}) {
    const auto original = dir.file("original" + std::string(zel::test::extensionOf(type)));
    zel::test::writeAudioFile(original, testing::twoVoices(30000), type);
    const std::vector<unsigned char> bytes = readBytes(original);
    const std::size_t size = bytes.size();

    std::vector<std::vector<unsigned char>> variants;
    // Cut short inside the header, at its end and inside the audio.
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{11}, std::size_t{30},
                            std::size_t{44}, std::size_t{100}, std::size_t{600}, size / 3, size / 2,
                            size - 1})
      variants.emplace_back(bytes.begin(), bytes.begin() + std::min(cut, size));
    // Sixteen bytes flipped in the header and in the audio.
    for (std::size_t at : {std::size_t{4}, std::size_t{12}, std::size_t{20}, std::size_t{28},
                           std::size_t{40}, std::size_t{58}, std::size_t{90}, size / 4, size / 2}) {
      std::vector<unsigned char> flipped = bytes;
      for (std::size_t i = at; i < std::min(at + 16, size); ++i) flipped[i] ^= 0xFF;
      variants.push_back(std::move(flipped));
    }
    // Random bytes under the file's name: noise after its first bytes (the format's signature,
    // part of its header, its first kilobyte), so each reader meets noise of its own.
    std::mt19937 random(11);
    for (std::size_t kept : {std::size_t{4}, std::size_t{12}, std::size_t{36}, std::size_t{64},
                             std::size_t{1024}}) {
      std::vector<unsigned char> noisy = bytes;
      for (std::size_t i = kept; i < size; ++i) noisy[i] = static_cast<unsigned char>(random());
      variants.push_back(std::move(noisy));
    }
    // Single bits flipped anywhere.
    for (int v = 0; v < 8; ++v) {
      std::vector<unsigned char> flipped = bytes;
      for (int i = 0; i < 8; ++i) flipped[random() % size] ^= static_cast<unsigned char>(1u << (random() % 8));
      variants.push_back(std::move(flipped));
    }
    // Ogg pages whose checksums were made right again after the change, so that the damage
    // reaches the decoder instead of being skipped as a lost page.
    const std::vector<testing::OggPage> pages = testing::oggPages(bytes);
    for (std::size_t p = 1; p < pages.size(); p += 2) {
      std::vector<unsigned char> changed = bytes;
      const testing::OggPage& page = pages[p];
      for (std::size_t i = page.dataStart; i < page.end; i += 37) changed[i] ^= 0x24;
      testing::rewriteChecksum(changed, page);
      variants.push_back(std::move(changed));
    }

    for (std::size_t v = 0; v < variants.size(); ++v) {
      const auto path = dir.file("broken" + std::to_string(v) + std::string(zel::test::extensionOf(type)));
      writeBytes(path, variants[v]);
      for (std::uint32_t rate : {44100u, 48000u}) {
        SCOPED_TRACE(std::string(zel::test::nameOf(type)) + " variant " + std::to_string(v) + " at " +
                     std::to_string(rate));
        const std::string outcome = exercise(path, rate);
        RecordProperty(path.filename().string() + "_" + std::to_string(rate), outcome);
        // And loaded as a deck loads it, in memory and streamed, then played to its end.
        for (const std::uint64_t memoryFrames : {std::uint64_t{1} << 30, std::uint64_t{0}}) {
          auto source = openTrackSource(path, SourceOptions{.sampleRate = rate,
                                                            .maxMemoryFrames = memoryFrames,
                                                            .streamRingFrames = rate});
          if (!source) {
            EXPECT_EQ(source.error().rfind("cannot decode " + path.native() + ": ", 0), 0u) << source.error();
            continue;
          }
          testing::readSource(**source, 200000);
        }
      }
    }
  }
}

// The peak of everything the track gives until it finishes.
float playedPeak(api::AudioSource& source) {
  float peak = 0;
  for (const float sample : testing::readSource(source, UINT64_MAX / 4))
    peak = std::max(peak, std::fabs(sample));
  return peak;
}

// An Ogg Vorbis file of 150000 frames (more than two memory chunks) and its setup header.
class DamagedOggVorbis : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto original = dir.file("original.ogg");
    zel::test::writeAudioFile(original, testing::twoVoices(150000), AudioFileType::oggVorbis);
    bytes = readBytes(original);
    const auto setup = testing::findSetupHeader(bytes);
    ASSERT_TRUE(setup);
    setupBytes = setup->last - setup->first;
    ASSERT_GT(setupBytes, 1000u);
  }

  zel::test::TempDir dir;
  std::vector<unsigned char> bytes;
  std::size_t setupBytes = 0;
};

TEST_F(DamagedOggVorbis, ABrokenSetupHeaderFailsTheLoadOrPlaysAndNeverCrashes) {

  // Bytes changed all over the header, one to three at a time, in several patterns.
  constexpr unsigned char masks[] = {0x01, 0x10, 0x80, 0xFF, 0x5A};
  constexpr std::size_t variants = 160;
  std::map<std::string, int> refusals;  // by reason
  int played = 0;
  for (std::size_t k = 0; k < variants; ++k) {
    const std::size_t count = 1 + k % 3;
    const std::size_t offset = k * (setupBytes - count) / variants;
    const auto damaged = testing::damageSetupHeader(bytes, offset, count, masks[k % 5]);
    ASSERT_TRUE(damaged) << offset;
    const auto path = dir.file("damaged" + std::to_string(k) + ".ogg");
    writeBytes(path, *damaged);
    // In memory at the file's rate, where the loader seeks after a failed chunk, and streamed
    // through the rate converter.
    const std::vector<SourceOptions> loads = {
        {.sampleRate = 44100, .maxMemoryFrames = 1 << 30, .streamRingFrames = 44100},
        {.sampleRate = 48000, .maxMemoryFrames = 0, .streamRingFrames = 48000}};
    for (const SourceOptions& options : loads) {
      SCOPED_TRACE("byte " + std::to_string(offset) + " of the setup header at " +
                   std::to_string(options.sampleRate) + " Hz");
      auto source = openTrackSource(path, options);
      if (!source) {
        const std::string prefix = "cannot decode " + path.native() + ": ";
        ASSERT_EQ(source.error().rfind(prefix, 0), 0u) << source.error();
        ++refusals[source.error().substr(prefix.size())];
        continue;
      }
      // A damaged file that loads is never a track of silence.
      EXPECT_GT(playedPeak(**source), 0.1f);
      ++played;
    }
  }
  std::string summary;
  for (const auto& [reason, times] : refusals) summary += reason + ": " + std::to_string(times) + "\n";
  RecordProperty("refusals", summary);
  // The fixture keeps showing the fault: a header the library accepts and then cannot decode with.
  EXPECT_GE(refusals["decoding failed: invalid stream link"], 20) << summary;
  EXPECT_GE(refusals["invalid Vorbis header"], 10) << summary;
  EXPECT_GT(played, 0) << summary;
}

TEST_F(DamagedOggVorbis, TheDecoderKeepsItsFirstFailureForEveryLaterReadAndSeek) {
  // The first damage that the library accepts at opening and fails on at the first read.
  std::unique_ptr<VorbisfileDecoder> decoder;
  std::string failure;
  for (std::size_t offset = 0; offset + 2 < setupBytes && !decoder; offset += 16) {
    const auto path = dir.file("damaged" + std::to_string(offset) + ".ogg");
    writeBytes(path, *testing::damageSetupHeader(bytes, offset, 2, 0x5A));
    auto file = InputFile::open(path);
    ASSERT_TRUE(file) << file.error();
    auto opened = VorbisfileDecoder::open(std::move(*file));
    if (!opened) continue;
    std::vector<float> buffer(2 * 4096);
    auto got = (*opened)->read(buffer);
    if (got) continue;
    failure = got.error();
    decoder = std::move(*opened);
  }
  ASSERT_TRUE(decoder) << "no damage failed the first read";
  ASSERT_EQ(failure, "decoding failed: invalid stream link");

  std::vector<float> buffer(2 * 4096);
  for (const std::uint64_t target : {std::uint64_t{65536}, std::uint64_t{0}, std::uint64_t{149999}}) {
    const auto sought = decoder->seek(target);
    ASSERT_FALSE(sought) << target;
    EXPECT_EQ(sought.error(), "seeking failed: invalid stream link");
    const auto got = decoder->read(buffer);
    ASSERT_FALSE(got) << target;
    EXPECT_EQ(got.error(), failure);
  }
}

std::vector<unsigned char> firstBytes(const std::vector<unsigned char>& bytes, std::size_t count) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Where the audio of a FLAC file begins: after "fLaC" and its metadata blocks, the last of
// which has the top bit of its type byte set.
std::size_t flacAudioStart(const std::vector<unsigned char>& bytes) {
  std::size_t at = 4;
  for (;;) {
    const bool last = (bytes.at(at) & 0x80) != 0;
    const std::size_t length =
        std::size_t{bytes.at(at + 1)} << 16 | std::size_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
    at += 4 + length;
    if (last) return at;
  }
}

TEST(DecoderCorruptFiles, AFlacFileCutAfterItsHeaderIsADecodingError) {
  zel::test::TempDir dir;
  const auto original = dir.file("original.flac");
  zel::test::writeAudioFile(original, testing::twoVoices(3 * 44100), AudioFileType::flac);
  const std::vector<unsigned char> bytes = readBytes(original);
  const std::size_t audio = flacAudioStart(bytes);
  ASSERT_LT(audio, bytes.size());
  struct Case {
    const char* name;
    std::size_t bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"just after the header", audio, "decoding failed: no audio data"},
      {"inside the first frame header", audio + 3, "decoding failed: no audio data"},
      {"inside the first frame", audio + 40, "decoding failed: flac decoder lost sync"},
  };
  for (const Case& c : cases) {
    const auto path = dir.file(std::string(c.name) + ".flac");
    writeBytes(path, firstBytes(bytes, c.bytes));
    const std::string expected = "cannot decode " + path.native() + ": " + c.reason;
    for (const std::uint32_t rate : {44100u, 48000u}) {
      auto decoder = openDecoder(path, rate);
      ASSERT_FALSE(decoder) << c.name << " at " << rate;
      EXPECT_EQ(decoder.error(), expected) << c.name << " at " << rate;
      auto source = openTrackSource(path, SourceOptions{.sampleRate = rate, .maxMemoryFrames = 1 << 30});
      ASSERT_FALSE(source) << c.name << " at " << rate;
      EXPECT_EQ(source.error(), expected) << c.name << " at " << rate;
    }
  }
  // Cut after its first frames, the file still opens and plays what it has.
  const auto longer = dir.file("after the first frames.flac");
  writeBytes(longer, firstBytes(bytes, audio + 20000));
  auto source = openTrackSource(longer, SourceOptions{.sampleRate = 44100, .maxMemoryFrames = 1 << 30});
  ASSERT_TRUE(source) << source.error();
  EXPECT_EQ((*source)->length(), 3u * 44100u);
  EXPECT_GT(playedPeak(**source), 0.1f);
}

}  // namespace
}  // namespace zel::core::decode
