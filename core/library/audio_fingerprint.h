#pragma once

// What a file plays, in brief: the frames it decodes to and a digest of their samples, at the
// file's own rate. Two files with the same fingerprint play the same. The tag writer compares the
// edited copy of a file with the original before it lets the copy replace it.

#include <compare>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace zel::core::library {

struct AudioFingerprint {
  std::uint64_t frames = 0;  // at the file's own rate, up to its end or its first decoding failure
  std::uint64_t digest = 0;  // of the samples' bits

  friend bool operator==(const AudioFingerprint&, const AudioFingerprint&) = default;
};

// Decodes the whole file. A failure to open it is the decoder's text ("cannot decode <path>:
// ..."); a failure while decoding ends the fingerprint there, as it ends the track on a deck.
std::expected<AudioFingerprint, std::string> fingerprintOf(const std::filesystem::path& path);

}  // namespace zel::core::library
