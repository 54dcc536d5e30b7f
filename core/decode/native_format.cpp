#include "core/decode/native_format.h"

#include <cstdint>

namespace zel::core::decode {

std::optional<std::string> unsupportedReason(const NativeFormat& format) {
  // Both limits are themselves accepted; an unset rate of 0 is refused.
  if (format.sampleRate < minSampleRate || format.sampleRate > maxSampleRate)
    return "unsupported sample rate " + std::to_string(format.sampleRate) + " Hz";
  if (format.channels < 1 || format.channels > maxChannels)
    return "unsupported channel count " + std::to_string(format.channels);
  return std::nullopt;
}

std::optional<std::string> unsupportedOutputRate(std::uint32_t sampleRate) {
  // Same range as for files: 768000 passes, 768001 does not.
  if (sampleRate < minSampleRate || sampleRate > maxSampleRate)
    return "unsupported output rate " + std::to_string(sampleRate) + " Hz";
  return std::nullopt;
}

std::uint64_t plausibleFrames(std::uint64_t frames, std::uint32_t sampleRate, std::uint64_t fileBytes) {
  constexpr std::uint64_t longestTrackSeconds = 24 * 60 * 60;
  // A FLAC frame of 65535 samples of one constant value takes some 16 bytes in stereo; a Vorbis
  // packet gives at most 4096 frames and takes at least two bytes.
  constexpr std::uint64_t mostFramesPerByte = 65536;
  if (frames > longestTrackSeconds * sampleRate) return 0;
  if (fileBytes > UINT64_MAX / mostFramesPerByte) return frames;
  if (frames > fileBytes * mostFramesPerByte) return 0;
  return frames;
}

}  // namespace zel::core::decode
