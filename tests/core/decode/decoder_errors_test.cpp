// Bad input gets an error text, never a crash, a hang or a leak (this file is the one to run
// under AddressSanitizer).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "core/decode/open_decoder.h"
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
    // The audio replaced by noise after the first kilobyte.
    std::vector<unsigned char> noisy = bytes;
    std::mt19937 random(11);
    for (std::size_t i = 1024; i < size; ++i) noisy[i] = static_cast<unsigned char>(random());
    variants.push_back(std::move(noisy));

    for (std::size_t v = 0; v < variants.size(); ++v) {
      const auto path = dir.file("broken" + std::to_string(v) + std::string(zel::test::extensionOf(type)));
      writeBytes(path, variants[v]);
      for (std::uint32_t rate : {44100u, 48000u}) {
        SCOPED_TRACE(std::string(zel::test::nameOf(type)) + " variant " + std::to_string(v) + " at " +
                     std::to_string(rate));
        const std::string outcome = exercise(path, rate);
        RecordProperty(path.filename().string() + "_" + std::to_string(rate), outcome);
      }
    }
  }
}

}  // namespace
}  // namespace zel::core::decode
