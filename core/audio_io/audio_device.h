#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "core/audio_io/audio_callback.h"

namespace zel::core::audio_io {

// The platform's audio output as the runtime core sees it. Every operation runs on the
// user-interface thread; only the installed callback runs on the device's thread.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Installs `callback` and starts the device. A failure is "cannot start audio output: <why>",
  // with the callback dropped again; a failed start may be tried again.
  virtual std::expected<void, std::string> start(AudioCallback* callback) = 0;
  // Stops the device if it runs, then drops the callback: no callback runs after this returns.
  virtual void stop() = 0;

  virtual std::uint32_t sampleRate() const = 0;  // Hz, the rate the callback runs at
  // Interleaved channels in every buffer the callback gets: 2, or 4 (master on 1/2, headphones on
  // 3/4).
  virtual std::uint32_t channels() const = 0;
  virtual std::string name() const = 0;  // the opened playback device
};

}  // namespace zel::core::audio_io
