#pragma once

#include <span>

namespace zel::core::audio_io {

// What the output device calls for every period, on the audio library's device thread.
class AudioCallback {
 public:
  virtual ~AudioCallback() = default;

  // Fills all of `interleaved`: frames x channels() samples of the device, written whole.
  // Audio thread: no lock, no allocation, no free, no wait.
  virtual void render(std::span<float> interleaved) noexcept = 0;
};

}  // namespace zel::core::audio_io
