#pragma once

// The callback the device thread calls, installed and dropped by the user-interface thread. It is
// changed only while the device does not run (before a start, after a stop), and the device's own
// start and stop order those changes against the device thread; the pointer is atomic all the same
// so that a reader never sees a torn value.

#include <atomic>
#include <span>

#include "core/audio_io/audio_callback.h"

namespace zel::core::audio_io {

class CallbackSlot {
 public:
  // User-interface thread.
  void install(AudioCallback* callback) noexcept { callback_.store(callback, std::memory_order_release); }
  void clear() noexcept { callback_.store(nullptr, std::memory_order_release); }
  AudioCallback* installed() const noexcept { return callback_.load(std::memory_order_acquire); }

  // Device thread: no lock, no allocation, no free, no wait. Hands the whole buffer to the
  // installed callback, or writes silence when there is none.
  void render(std::span<float> interleaved) noexcept;

 private:
  std::atomic<AudioCallback*> callback_{nullptr};
};

}  // namespace zel::core::audio_io
