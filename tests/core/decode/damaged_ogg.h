#pragma once

// Ogg files damaged where the page checksums cannot see it: bytes of a packet changed and the
// page's CRC computed again, so the library takes the page as sound and meets the damage only
// when it builds or runs its decoder. The setup header (the stream's third header packet) is the
// place that hurts most: the library builds its decoder from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zel::core::decode::testing {

struct OggPage {
  std::size_t start = 0;      // offset of "OggS"
  std::size_t dataStart = 0;  // offset of the first packet byte
  std::size_t end = 0;        // one past the page
  std::vector<std::size_t> segments;  // the lacing values
};

// The pages of a well-formed file, in order; stops at the first thing that is not a page.
inline std::vector<OggPage> oggPages(const std::vector<unsigned char>& file) {
  std::vector<OggPage> pages;
  std::size_t start = 0;
  while (start + 27 <= file.size() && file[start] == 'O' && file[start + 1] == 'g' &&
         file[start + 2] == 'g' && file[start + 3] == 'S') {
    OggPage page;
    page.start = start;
    const std::size_t count = file[start + 26];
    page.dataStart = start + 27 + count;
    if (page.dataStart > file.size()) break;
    page.end = page.dataStart;
    for (std::size_t i = 0; i < count; ++i) {
      page.segments.push_back(file[start + 27 + i]);
      page.end += file[start + 27 + i];
    }
    if (page.end > file.size()) break;
    pages.push_back(page);
    start = page.end;
  }
  return pages;
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected, starting at 0,
// over the whole page with its checksum field taken as zero. Stored little-endian at offset 22.
inline void rewriteChecksum(std::vector<unsigned char>& file, const OggPage& page) {
  std::uint32_t crc = 0;
  for (std::size_t i = page.start; i < page.end; ++i) {
    const std::size_t at = i - page.start;
    const unsigned char byte = at >= 22 && at < 26 ? 0 : file[i];
    crc ^= static_cast<std::uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) file[page.start + 22 + i] = static_cast<unsigned char>(crc >> (8 * i));
}

// Where the bytes of the file's third packet (the setup header) lie on the page where it
// begins: [first, last). A setup header that goes on on the next page ends here at the page end.
struct SetupHeader {
  OggPage page;
  std::size_t first = 0;
  std::size_t last = 0;
};

inline std::optional<SetupHeader> findSetupHeader(const std::vector<unsigned char>& file) {
  int packets = 0;  // packets begun so far
  bool inPacket = false;
  for (const OggPage& page : oggPages(file)) {
    std::size_t offset = page.dataStart;
    std::optional<SetupHeader> setup;
    for (const std::size_t lacing : page.segments) {
      if (!inPacket && ++packets == 3) setup = SetupHeader{page, offset, offset};
      inPacket = lacing == 255;
      offset += lacing;
      if (setup) setup->last = offset;
      if (setup && !inPacket) return setup;
    }
    if (setup) return setup;
  }
  return std::nullopt;
}

// The file with `count` bytes of its setup header, from `offset` into the header, changed by
// `mask`, and the page checksum made right again. Nothing when the range does not fit.
inline std::optional<std::vector<unsigned char>> damageSetupHeader(std::vector<unsigned char> file,
                                                                   std::size_t offset,
                                                                   std::size_t count,
                                                                   unsigned char mask) {
  const auto setup = findSetupHeader(file);
  if (!setup || setup->first + offset + count > setup->last) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) file[setup->first + offset + i] ^= mask;
  rewriteChecksum(file, setup->page);
  return file;
}

}  // namespace zel::core::decode::testing
