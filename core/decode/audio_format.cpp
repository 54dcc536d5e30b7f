#include "core/decode/audio_format.h"

#include <algorithm>
#include <cstring>

namespace zel::core::decode {

namespace {

bool startsWith(std::span<const unsigned char> bytes, std::size_t offset, const char* text) {
  const std::size_t length = std::strlen(text);
  if (bytes.size() < offset + length) return false;
  return std::memcmp(bytes.data() + offset, text, length) == 0;
}

// A plausible MPEG audio frame header: the 11-bit sync, a known version and layer, a bitrate
// index other than 15 and a known sample-rate index.
bool isMpegHeader(std::span<const unsigned char> bytes, std::size_t offset) {
  if (bytes.size() < offset + 4) return false;
  const unsigned char* h = bytes.data() + offset;
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  const int version = (h[1] >> 3) & 3;
  const int layer = (h[1] >> 1) & 3;
  const int bitrate = h[2] >> 4;
  const int rate = (h[2] >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

bool isWave(std::span<const unsigned char> bytes) {
  if ((startsWith(bytes, 0, "RIFF") || startsWith(bytes, 0, "RIFX") ||
       startsWith(bytes, 0, "RF64")) &&
      startsWith(bytes, 8, "WAVE"))
    return true;
  // Wave64: the "riff" and "wave" chunk GUIDs.
  static constexpr unsigned char riffGuid[16] = {'r',  'i',  'f',  'f',  0x2E, 0x91, 0xCF, 0x11,
                                                 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
  static constexpr unsigned char waveGuid[16] = {'w',  'a',  'v',  'e',  0xF3, 0xAC, 0xD3, 0x11,
                                                 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
  return bytes.size() >= 40 && std::memcmp(bytes.data(), riffGuid, 16) == 0 &&
         std::memcmp(bytes.data() + 24, waveGuid, 16) == 0;
}

// The first Ogg page holds the first packet of the stream, which names its codec.
bool isOggVorbis(std::span<const unsigned char> bytes) {
  if (!startsWith(bytes, 0, "OggS") || bytes.size() < 27) return false;
  const std::size_t packet = 27 + std::size_t{bytes[26]};
  return startsWith(bytes, packet, "\x01vorbis");
}

}  // namespace

std::uint64_t id3TagSize(std::span<const unsigned char> head) {
  if (head.size() < 10 || !startsWith(head, 0, "ID3")) return 0;
  // The body size is four 7-bit bytes; a set top bit means this is not a tag.
  std::uint64_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (head[i] & 0x80) return 0;
    body = body << 7 | head[i];
  }
  const bool footer = (head[5] & 0x10) != 0;
  return 10 + body + (footer ? 10 : 0);
}

AudioFormat detectAudioFormat(std::span<const unsigned char> head, bool afterTag) {
  if (startsWith(head, 0, "fLaC")) return AudioFormat::flac;
  if (isMpegHeader(head, 0)) return AudioFormat::mpeg;
  if (afterTag) {
    // Taggers may pad beyond the tag's stated size; MPEG data after a tag is found past it.
    for (std::size_t offset = 1; offset + 4 <= head.size(); ++offset)
      if (isMpegHeader(head, offset)) return AudioFormat::mpeg;
    return AudioFormat::unknown;
  }
  if (isWave(head)) return AudioFormat::wave;
  if (isOggVorbis(head)) return AudioFormat::oggVorbis;
  return AudioFormat::unknown;
}

}  // namespace zel::core::decode
