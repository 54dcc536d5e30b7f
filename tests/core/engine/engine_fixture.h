#pragma once

// An engine whose decks get test stretchers, with its command ring and a device buffer.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/engine/engine.h"
#include "tests/core/engine/test_source.h"

namespace zel::core::engine::test {

inline EngineConfig testConfig(std::uint64_t channels = 2, std::uint64_t blockFrames = 256) {
  return {.sampleRate = 48000, .blockFrames = blockFrames, .channels = channels, .keylock = api::KeylockEngine::standard};
}

// Makes TestStretchers and remembers them, in the order the decks were added.
inline Engine::StretcherMaker testStretchers(std::vector<TestStretcher*>& made) {
  return [&made](api::KeylockEngine, std::uint32_t) -> std::unique_ptr<TimeStretcher> {
    auto stretcher = std::make_unique<TestStretcher>();
    made.push_back(stretcher.get());
    return stretcher;
  };
}

struct EngineFixture {
  explicit EngineFixture(EngineConfig config = testConfig())
      : engine(config, testStretchers(stretchers)), ring(engine.createCommandRing()) {}

  // One callback of `frames` frames; returns the device buffer.
  const std::vector<float>& run(std::uint64_t frames) {
    device.assign(frames * engine.config().channels, -99.0f);
    engine.process(device);
    return device;
  }

  void send(const api::EngineCommand& command) { ASSERT_TRUE(ring->push(command)); }

  // A new deck playing `samples` from its start.
  api::DeckId playingDeck(std::vector<float> samples, TestSource::Options options = {}) {
    const api::DeckId id = engine.addDeck();
    engine.setDeckSource(id, std::make_unique<TestSource>(std::move(samples), options));
    send(api::PlayCommand{id});
    return id;
  }

  const api::DeckStatus& status(api::DeckId id) { return engine.deckStatus(id)->read(); }
  const api::MixerStatus& mixer() { return engine.mixerStatus().read(); }

  std::vector<TestStretcher*> stretchers;  // before the engine, which fills it
  Engine engine;
  api::CommandRing* ring;
  std::vector<float> device;
};

}  // namespace zel::core::engine::test
