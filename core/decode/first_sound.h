#pragma once

// Where a track becomes audible: the first frame whose louder channel reaches the threshold,
// searched from the start up to a fixed reach.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/api/decoder.h"
#include "core/decode/source_options.h"

namespace zel::core::decode {

inline constexpr float firstSoundThreshold = 0.002f;  // linear, about -54 dBFS

// Opens a decoder of its own on the file, at the options' rate, and scans up to
// `firstSoundMaxFrames` with the standard threshold. Nothing when the file cannot be opened, a
// read fails or no frame is loud enough.
std::optional<std::uint64_t> findFirstSound(const std::filesystem::path& path,
                                            const SourceOptions& options);

// Seeks `decoder` to frame 0 and scans at most `maxFrames` frames.
std::optional<std::uint64_t> scanFirstSound(api::Decoder& decoder, std::uint64_t maxFrames,
                                            float threshold);

}  // namespace zel::core::decode
