/*
 * Tests rates and channel counts against fixed limits and returns the refusal as text, which
 * callers pass on as their error.
 */
#include "core/decode/native_format.h"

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

}  // namespace zel::core::decode
