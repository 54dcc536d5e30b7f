/*
 * Feeds hand-built file heads to the format detector and the ID3 tag measurer and compares each
 * answer with a table. The two byte builders come first: one gives an exact length, so short heads
 * stay short, and the other pads with zeros.
 */
#include "core/decode/audio_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::core::decode {
namespace {

std::vector<unsigned char> bytes(std::initializer_list<int> values) {
  std::vector<unsigned char> out;
  for (int v : values) out.push_back(static_cast<unsigned char>(v));
  return out;
}

// Pads with zeros to at least `padTo` bytes and never cuts: "fLaC" becomes 64 bytes, four letters
// and 60 zeros.
std::vector<unsigned char> text(const std::string& s, std::size_t padTo = 64) {
  std::vector<unsigned char> out(s.begin(), s.end());
  if (out.size() < padTo) out.resize(padTo);
  return out;
}

TEST(AudioFormat, IsToldFromTheFirstBytes) {
  std::vector<unsigned char> vorbis = text("OggS");
  // Shortens the padded 64 bytes to 58: a 27-byte page header, one lacing byte and 30 bytes of
  // packet, which therefore starts at 28.
  vorbis.resize(27 + 1 + 30);
  vorbis[26] = 1;  // one segment, then the first packet
  const std::string packet = "\x01vorbis";
  std::copy(packet.begin(), packet.end(), vorbis.begin() + 28);
  std::vector<unsigned char> opus = vorbis;
  const std::string opusHead = "OpusHead";
  // These eight bytes cover the seven of the Vorbis mark completely, so the two pages differ only
  // in their packet.
  std::copy(opusHead.begin(), opusHead.end(), opus.begin() + 28);

  struct Case {
    const char* name;
    std::vector<unsigned char> head;
    // True when the head was read behind a tag: zeros before the MPEG sync are then accepted, and
    // RIFF no longer is.
    bool afterTag;
    AudioFormat expected;
  };
  // The RIFF strings need their explicit length of 12, or they would end at the first zero byte,
  // after five. In the MPEG rows the third byte holds the bitrate index in its top four bits and
  // the rate index in the next two: 0xF0 gives bitrate 15, 0x9C gives rate 3, and both are
  // refused.
  const std::vector<Case> cases = {
      {"riff wave", text(std::string("RIFF\x24\0\0\0WAVE", 12)), false, AudioFormat::wave},
      {"rf64 wave", text(std::string("RF64\xff\xff\xff\xffWAVE", 12)), false, AudioFormat::wave},
      {"riff but avi", text(std::string("RIFF\x24\0\0\0AVI ", 12)), false, AudioFormat::unknown},
      {"flac", text("fLaC"), false, AudioFormat::flac},
      {"ogg vorbis", vorbis, false, AudioFormat::oggVorbis},
      {"ogg opus", opus, false, AudioFormat::unknown},
      {"mpeg 1 layer 3", bytes({0xFF, 0xFB, 0x90, 0x64}), false, AudioFormat::mpeg},
      {"mpeg 2 layer 3", bytes({0xFF, 0xF3, 0x40, 0xC4}), false, AudioFormat::mpeg},
      {"aac adts (layer 0)", bytes({0xFF, 0xF1, 0x50, 0x80}), false, AudioFormat::unknown},
      {"bad bitrate index", bytes({0xFF, 0xFB, 0xF0, 0x64}), false, AudioFormat::unknown},
      {"bad rate index", bytes({0xFF, 0xFB, 0x9C, 0x64}), false, AudioFormat::unknown},
      {"mpeg behind tag padding", bytes({0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64}), true, AudioFormat::mpeg},
      {"flac behind a tag", text("fLaC"), true, AudioFormat::flac},
      {"wave behind a tag", text(std::string("RIFF\x24\0\0\0WAVE", 12)), true, AudioFormat::unknown},
      {"padding is no mpeg without a tag", bytes({0, 0, 0xFF, 0xFB, 0x90, 0x64}), false, AudioFormat::unknown},
      {"text", text("Hello, this is a text file."), false, AudioFormat::unknown},
      {"too short", bytes({0xFF}), false, AudioFormat::unknown},
      {"empty", {}, false, AudioFormat::unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(detectAudioFormat(c.head, c.afterTag), c.expected) << c.name;
}

TEST(AudioFormat, Id3TagSizeCountsHeaderBodyAndFooter) {
  struct Case {
    const char* name;
    std::vector<unsigned char> head;
    std::uint64_t expected;
  };
  // The size is in bytes 6 to 9, seven bits each, high first: 2, 1 is 2 * 128 + 1 = 257. Flag 0x10
  // in byte 5 adds a ten-byte footer. A size byte above 0x7F makes the result 0, the same as no
  // tag.
  const std::vector<Case> cases = {
      {"body of 257 bytes", bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 2, 1}), 10 + 257},
      {"with a footer", bytes({'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 5}), 10 + 5 + 10},
      {"largest body", bytes({'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}), 10 + 268435455},
      {"size byte with its top bit", bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0}), 0},
      {"no tag", bytes({'f', 'L', 'a', 'C', 0, 0, 0, 0, 0, 0}), 0},
      {"too short", bytes({'I', 'D', '3'}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(id3TagSize(c.head), c.expected) << c.name;
}

}  // namespace
}  // namespace zel::core::decode
