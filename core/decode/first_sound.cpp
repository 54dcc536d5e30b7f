#include "core/decode/first_sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/decode/open_decoder.h"

namespace zel::core::decode {

std::optional<std::uint64_t> findFirstSound(const std::filesystem::path& path,
                                            const SourceOptions& options) {
  auto decoder = openDecoder(path, options.sampleRate);
  if (!decoder) return std::nullopt;
  return scanFirstSound(**decoder, options.firstSoundMaxFrames, firstSoundThreshold);
}

std::optional<std::uint64_t> scanFirstSound(api::Decoder& decoder, std::uint64_t maxFrames,
                                            float threshold) {
  constexpr std::uint64_t blockFrames = 4096;
  if (!decoder.seek(0)) return std::nullopt;
  std::vector<float> block(2 * blockFrames);
  std::uint64_t scanned = 0;
  while (scanned < maxFrames) {
    const std::uint64_t want = std::min(blockFrames, maxFrames - scanned);
    auto got = decoder.read(std::span<float>(block.data(), 2 * want));
    if (!got || *got == 0) return std::nullopt;
    for (std::uint64_t i = 0; i < *got; ++i) {
      const float level = std::max(std::fabs(block[2 * i]), std::fabs(block[2 * i + 1]));
      if (level >= threshold) return scanned + i;
    }
    scanned += *got;
  }
  return std::nullopt;
}

}  // namespace zel::core::decode
