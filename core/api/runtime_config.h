#pragma once

#include <cstdint>
#include <string>

#include "core/api/keylock_engine.h"

namespace zel::core::api {

// How the audio core is built; filled by the start-up code.
struct RuntimeConfig {
  std::uint32_t sampleRate = 48000;  // Hz asked of the device
  std::uint32_t bufferFrames = 256;  // the device period and the engine's chunk, in frames
  bool nullBackend = false;          // no sound reaches any hardware (SDL's dummy driver)
  bool fourChannels = false;         // try four channels, headphones on outputs 3/4
  std::uint32_t memorySeconds = 600; // tracks up to this long are decoded wholly into memory
  std::string outputDevice;          // UTF-8 part of the wanted device's name; empty: the default
  KeylockEngine keylock = KeylockEngine::high;  // the time-stretcher built into every deck
};

}  // namespace zel::core::api
