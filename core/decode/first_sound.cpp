/*
 * Finds where a track becomes audible by comparing each frame's louder channel with a threshold,
 * piece by piece. The scan object keeps its count between calls, so it serves callers that feed it
 * frames as well as the loop here that reads a decoder. Once ended, it ignores further frames.
 */
#include "core/decode/first_sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/decode/open_decoder.h"

namespace zel::core::decode {

bool FirstSoundScan::scan(std::span<const float> interleavedStereo) {
  if (ended_) return false;
  // Cuts the piece at the reach: with a reach of 10000 and 8192 frames scanned, a block of 4096
  // counts for 1808.
  const std::uint64_t frames = std::min<std::uint64_t>(interleavedStereo.size() / 2, reach_ - scanned_);
  for (std::uint64_t i = 0; i < frames; ++i) {
    const float level = std::max(std::fabs(interleavedStereo[2 * i]), std::fabs(interleavedStereo[2 * i + 1]));
    if (level >= threshold_) {
      found_ = scanned_ + i;
      ended_ = true;
      return false;
    }
  }
  scanned_ += frames;
  if (scanned_ >= reach_) ended_ = true;
  return !ended_;
}

void FirstSoundScan::publishTo(api::AudioSource& source) const {
  if (found_) source.startFrame.store(*found_, std::memory_order_relaxed);
  // Stored last, with release, so that a thread that sees the result through an acquire load also
  // sees the frame.
  source.startSearch.store(found_ ? api::StartSearch::found : api::StartSearch::nothing,
                           std::memory_order_release);
}

std::optional<std::uint64_t> findFirstSound(const std::filesystem::path& path,
                                            const SourceOptions& options) {
  // The search needs no exact length: an MP3 is not scanned for one.
  auto decoder = openDecoder(path, options.sampleRate, LengthScan::later);
  if (!decoder) return std::nullopt;
  return scanFirstSound(**decoder, options.firstSoundMaxFrames, firstSoundThreshold);
}

std::optional<std::uint64_t> scanFirstSound(api::Decoder& decoder, std::uint64_t maxFrames,
                                            float threshold) {
  constexpr std::uint64_t blockFrames = 4096;
  if (!decoder.seek(0)) return std::nullopt;
  FirstSoundScan search(maxFrames, threshold);
  std::vector<float> block(2 * blockFrames);
  while (!search.ended()) {
    auto got = decoder.read(block);
    if (!got || *got == 0) return std::nullopt;
    search.scan(std::span<const float>(block.data(), 2 * *got));
  }
  return search.frame();
}

}  // namespace zel::core::decode
