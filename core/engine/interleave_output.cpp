/*
 * Picks a copy loop by channel count: a straight copy for two, a fixed four-sample frame for four,
 * a general loop for the rest. interleaveOutput works out the frame counts that keep the helpers
 * inside their buffers, so they take raw pointers and do not measure the buffers themselves.
 */
#include "core/engine/interleave_output.h"

#include <algorithm>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

namespace {

void interleaveStereo(float* out, const float* master, std::size_t frames) {
  std::copy(master, master + 2 * frames, out);
}

void interleaveFour(float* out, const float* master, const float* headphones, std::size_t frames,
                    std::size_t headphoneFrames) {
  for (std::size_t i = 0; i < frames; ++i) {
    // Zeros must be written where the headphones have ended, because this loop has no silent fill
    // before it.
    const bool heard = i < headphoneFrames;
    out[4 * i] = master[2 * i];
    out[4 * i + 1] = master[2 * i + 1];
    out[4 * i + 2] = heard ? headphones[2 * i] : 0.0f;
    out[4 * i + 3] = heard ? headphones[2 * i + 1] : 0.0f;
  }
}

// Any other layout: silence first, then the channels the device has.
void interleaveAny(float* out, const float* master, const float* headphones, std::size_t frames,
                   std::size_t headphoneFrames, std::size_t channels) {
  std::fill(out, out + frames * channels, 0.0f);
  for (std::size_t i = 0; i < frames; ++i) {
    float* frame = out + i * channels;
    frame[0] = master[2 * i];
    if (channels >= 2) frame[1] = master[2 * i + 1];
    // The headphone pair goes out whole or not at all: with three channels the third keeps the
    // silence from the fill.
    if (channels < 4 || i >= headphoneFrames) continue;
    frame[2] = headphones[2 * i];
    frame[3] = headphones[2 * i + 1];
  }
}

}  // namespace

void interleaveOutput(std::span<float> device, std::span<const float> masterBus,
                      std::span<const float> headphoneBuffer, std::size_t channels) {
  if (channels == 0) return;
  // With 4 channels, 1024 device samples hold 256 frames; a master of 400 samples holds 200, so
  // 200 are written.
  const std::size_t frames = std::min(device.size() / channels, masterBus.size() / 2);
  if (frames == 0) return;
  const std::size_t headphoneFrames = headphoneBuffer.size() / 2;
  if (channels == 2) {
    interleaveStereo(device.data(), masterBus.data(), frames);
    return;
  }
  if (channels == 4) {
    interleaveFour(device.data(), masterBus.data(), headphoneBuffer.data(), frames, headphoneFrames);
    return;
  }
  interleaveAny(device.data(), masterBus.data(), headphoneBuffer.data(), frames, headphoneFrames,
                channels);
}

}  // namespace zel::core::engine
