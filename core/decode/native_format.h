#pragma once

// What a reader finds in a file before any conversion, and the limits within which it is taken.
// Scratch buffers are sized from the channel count, so absurd values (from a broken header) are
// refused before anything is allocated.

#include <cstdint>
#include <optional>
#include <string>

namespace zel::core::decode {

struct NativeFormat {
  std::uint32_t sampleRate = 0;  // Hz
  std::uint32_t channels = 0;
  std::uint64_t frames = 0;      // at `sampleRate`; 0 when not known
};

inline constexpr std::uint32_t minSampleRate = 1000;    // Hz
inline constexpr std::uint32_t maxSampleRate = 768000;  // Hz
inline constexpr std::uint32_t maxChannels = 64;

// Why a file of this format cannot be decoded, or nothing when it can.
std::optional<std::string> unsupportedReason(const NativeFormat& format);

// Why a decoder cannot produce this output rate, or nothing when it can.
std::optional<std::string> unsupportedOutputRate(std::uint32_t sampleRate);

// A header's length when a file of `fileBytes` can hold it, else 0 (not known). A damaged header
// or an absurd last granule position of an Ogg page claims lengths of millions of seconds, which
// the deck would show and which overflow when converted to another rate. No track is longer than
// a day, and none packs more frames into a byte than the most compact FLAC frame of silence
// does; the end of the data ends a track whose length is not known.
std::uint64_t plausibleFrames(std::uint64_t frames, std::uint32_t sampleRate, std::uint64_t fileBytes);

}  // namespace zel::core::decode
