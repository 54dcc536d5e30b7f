#pragma once

// Turns a file's channels into stereo: mono is duplicated, stereo passes unchanged, and more
// channels are mixed down by where each one sits (left side, right side, centre; the
// low-frequency channel is left out), each side scaled so that it cannot exceed the loudest
// input. Every input sample is cleaned first (clean_sample.h): what is not finite becomes
// silence and huge values are bounded, so nothing downstream ever sees a NaN or overflows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel::core::decode {

enum class ChannelRole : std::uint8_t { left, right, center, lowFrequency, unknown };

class StereoMix {
 public:
  explicit StereoMix(std::span<const ChannelRole> roles);

  // The default channel orders when a file names none: WAVE, FLAC and MPEG share one, Vorbis
  // has its own.
  static StereoMix waveOrder(std::uint32_t channels);
  static StereoMix vorbisOrder(std::uint32_t channels);

  std::uint32_t channels() const { return static_cast<std::uint32_t>(leftGain_.size()); }

  // `frames` frames of `channels()` interleaved samples into interleaved stereo.
  void mixInterleaved(const float* input, std::size_t frames, float* stereo) const;
  // `frames` frames from one array per channel into interleaved stereo.
  void mixPlanar(const float* const* input, std::size_t frames, float* stereo) const;

 private:
  std::vector<float> leftGain_;
  std::vector<float> rightGain_;
};

}  // namespace zel::core::decode
