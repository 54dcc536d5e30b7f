#include "core/library/audio_fingerprint.h"

#include <bit>
#include <span>
#include <vector>

#include "core/decode/open_decoder.h"

namespace zel::core::library {
namespace {

constexpr std::size_t blockFrames = 4096;

// FNV-1a over 32-bit words: no defence against a forger, but any changed, lost or added sample
// changes it.
constexpr std::uint64_t digestStart = 0xcbf29ce484222325;
constexpr std::uint64_t digestPrime = 0x100000001b3;

std::uint64_t addToDigest(std::uint64_t digest, std::span<const float> samples) {
  for (const float sample : samples) digest = (digest ^ std::bit_cast<std::uint32_t>(sample)) * digestPrime;
  return digest;
}

}  // namespace

std::expected<AudioFingerprint, std::string> fingerprintOf(const std::filesystem::path& path) {
  // The MP3 length scan would read the file twice; the frames are counted here anyway.
  auto decoder = decode::openDecoderAtFileRate(path, decode::LengthScan::later);
  if (!decoder) return std::unexpected(decoder.error());
  AudioFingerprint print{.frames = 0, .digest = digestStart};
  std::vector<float> block(2 * blockFrames);
  for (;;) {
    const auto got = (*decoder)->read(block);
    if (!got || *got == 0) return print;
    print.frames += *got;
    print.digest = addToDigest(print.digest, std::span(block).first(2 * *got));
  }
}

}  // namespace zel::core::library
