#pragma once

#include <cstdint>

namespace zel::core::api {

// The time-stretcher every deck uses for keylock. The settings file stores the words
// "soundtouch" (0) and "signalsmith" (1); engine 1 is built on Rubber Band here, and keeps the
// word so that settings files stay compatible.
enum class KeylockEngine : std::uint8_t {
  standard = 0,  // SoundTouch, little computing power
  high = 1,      // Rubber Band R3, the default
};

}  // namespace zel::core::api
