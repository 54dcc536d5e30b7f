#pragma once

// Shared by the runtime tests: cores on SDL's dummy driver, watched devices, and waiting for what
// the audio thread publishes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/api/runtime_config.h"
#include "core/audio_io/sdl_audio_device.h"
#include "core/runtime/runtime_core.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/core/runtime/observed_device.h"

namespace zel::test {

inline core::api::RuntimeConfig nullRuntime(bool fourChannels = false) {
  return core::api::RuntimeConfig{
      .sampleRate = 48000,
      .bufferFrames = 256,
      .nullBackend = true,
      .fourChannels = fourChannels,
      .memorySeconds = 600,
      .outputDevice = "",
      .keylock = core::api::KeylockEngine::standard,
  };
}

// A core on the real device of `config`, watched. Null (with a test failure) when it cannot open.
inline std::unique_ptr<core::runtime::RuntimeCore> watchedCore(const core::api::RuntimeConfig& config,
                                                               std::shared_ptr<DeviceWatch> watch) {
  auto device = core::audio_io::SdlAudioDevice::open(core::audio_io::DeviceConfig{
      .sampleRate = config.sampleRate,
      .bufferFrames = config.bufferFrames,
      .nullBackend = config.nullBackend,
      .fourChannels = config.fourChannels,
      .deviceName = config.outputDevice,
  });
  if (!device) {
    ADD_FAILURE() << device.error();
    return nullptr;
  }
  return std::make_unique<core::runtime::RuntimeCore>(
      config, std::make_unique<ObservedDevice>(std::move(*device), std::move(watch)));
}

// Reads the deck's status until `done` holds for it; the last record read is left in `last`.
inline bool waitForDeck(core::api::Core& core, core::api::DeckId deck,
                        const std::function<bool(const core::api::DeckStatus&)>& done,
                        core::api::DeckStatus* last = nullptr) {
  auto* status = core.deckStatus(deck);
  if (status == nullptr) return false;
  return waitUntil([&] {
    const core::api::DeckStatus& record = status->read();
    if (last != nullptr) *last = record;
    return done(record);
  });
}

// Pushes a command, waiting while the ring is full.
inline bool send(core::api::Core& core, const core::api::EngineCommand& command) {
  return waitUntil([&] { return core.commandRing()->push(command); });
}

}  // namespace zel::test
