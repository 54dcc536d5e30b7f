#pragma once

// Where a track becomes audible: the first frame whose louder channel reaches the threshold,
// searched from the start up to a fixed reach.
//
// The decks' track sources run the search over the frames they decode anyway (`FirstSoundScan`),
// on the thread that decodes them; `findFirstSound` and `scanFirstSound` run it with a decoder of
// their own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "core/api/audio_source.h"
#include "core/api/decoder.h"
#include "core/decode/source_options.h"

namespace zel::core::decode {

inline constexpr float firstSoundThreshold = 0.002f;  // linear, about -54 dBFS

// The search fed with a track's frames in order from frame 0, in pieces of any size.
class FirstSoundScan {
 public:
  explicit FirstSoundScan(std::uint64_t reachFrames, float threshold = firstSoundThreshold)
      : reach_(reachFrames), threshold_(threshold) {}

  // Scans the next frames (interleaved stereo); returns whether the search goes on.
  bool scan(std::span<const float> interleavedStereo);
  // The track ended, or cannot be read further, before the search did: no sound.
  void stop() { ended_ = true; }

  bool ended() const { return ended_; }
  std::optional<std::uint64_t> frame() const { return found_; }
  std::uint64_t scannedFrames() const { return scanned_; }

  // Hands the ended search to the deck through the source: the frame first, then the end.
  void publishTo(api::AudioSource& source) const;

 private:
  std::uint64_t reach_;
  float threshold_;
  std::uint64_t scanned_ = 0;
  std::optional<std::uint64_t> found_;
  bool ended_ = false;
};

// Opens a decoder of its own on the file, at the options' rate, and scans up to
// `firstSoundMaxFrames` with the standard threshold. Nothing when the file cannot be opened, a
// read fails or no frame is loud enough.
std::optional<std::uint64_t> findFirstSound(const std::filesystem::path& path,
                                            const SourceOptions& options);

// Seeks `decoder` to frame 0 and scans at most `maxFrames` frames.
std::optional<std::uint64_t> scanFirstSound(api::Decoder& decoder, std::uint64_t maxFrames,
                                            float threshold);

}  // namespace zel::core::decode
