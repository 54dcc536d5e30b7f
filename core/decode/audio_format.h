#pragma once

// Which reader a file needs, told from its first bytes and never from its name, so that a
// misnamed file still decodes and a text file named x.mp3 is refused before any reader sees it.

#include <cstdint>
#include <span>

namespace zel::core::decode {

enum class AudioFormat : std::uint8_t {
  unknown,
  wave,       // RIFF, RIFX, RF64 or Wave64 with PCM or float data: libsndfile
  flac,       // native FLAC: libsndfile
  oggVorbis,  // Ogg with a Vorbis first packet: libvorbisfile
  mpeg,       // MPEG audio frames (MP3, also layers I and II): libmpg123
};

// Bytes taken by an ID3v2 tag at the start of `head` (header, body and footer), 0 when `head`
// does not start with one. At least 10 bytes are needed to tell.
std::uint64_t id3TagSize(std::span<const unsigned char> head);

// The format of the data that begins `head` (the first bytes of the file, or the bytes after an
// ID3v2 tag when `afterTag` is set). After a tag, FLAC or MPEG data is expected, and the first
// MPEG frame may follow some padding.
AudioFormat detectAudioFormat(std::span<const unsigned char> head, bool afterTag);

}  // namespace zel::core::decode
