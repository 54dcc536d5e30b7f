#pragma once

#include <cstdint>

#include "core/api/keylock_engine.h"

namespace zel::core::engine {

// What the engine is built for; given to its constructor.
struct EngineConfig {
  std::uint32_t sampleRate = 48000;  // the device's rate, Hz
  std::uint64_t blockFrames = 256;   // the chunk size in frames (the configured buffer size)
  std::uint64_t channels = 2;        // the device's interleaved channels; raised to at least 2
  api::KeylockEngine keylock = api::KeylockEngine::high;  // the stretcher built into every new deck
};

}  // namespace zel::core::engine
