/*
 * Passes each device buffer on through a single load of the pointer, so the null test and the call
 * see the same callback.
 */
#include "core/audio_io/callback_slot.h"

#include <algorithm>

namespace zel::core::audio_io {

void CallbackSlot::render(std::span<float> interleaved) noexcept {
  AudioCallback* callback = callback_.load(std::memory_order_acquire);
  if (callback == nullptr) {
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
    return;
  }
  callback->render(interleaved);
}

}  // namespace zel::core::audio_io
