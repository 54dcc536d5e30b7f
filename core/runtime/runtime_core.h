#pragma once

// The one implementation of the audio core: the output device, the engine it drives, the engine's
// one command ring and the peaks of the track in each deck.
//
// Threads: every member runs on the user-interface thread, except `EngineCallback::render`, which
// runs on the device's thread. The peaks map is touched only by the user-interface thread; the
// peaks it shares are filled by a memory track's loader thread.
//
// Order of destruction (the members are declared for it): the device is stopped and destroyed
// first, so no callback can reach the engine while it goes; then the peaks map; then the engine,
// with its decks, their sources and decoding threads, and every retired object.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/api/core.h"
#include "core/api/runtime_config.h"
#include "core/audio_io/audio_callback.h"
#include "core/audio_io/audio_device.h"
#include "core/decode/source_options.h"
#include "core/engine/engine.h"

namespace zel::core::runtime {

class RuntimeCore final : public api::Core {
 public:
  // Opens the output device, then builds the engine at the device's rate and channel count. The
  // device's failure text is returned unchanged ("cannot initialize audio: ..." or
  // "cannot open audio output: ...").
  static std::expected<std::unique_ptr<RuntimeCore>, std::string> create(const api::RuntimeConfig& config);

  // Builds the core around a device that is open and not started; `create`'s second step.
  RuntimeCore(const api::RuntimeConfig& config, std::unique_ptr<audio_io::AudioDevice> device);
  ~RuntimeCore() override;
  RuntimeCore(const RuntimeCore&) = delete;
  RuntimeCore& operator=(const RuntimeCore&) = delete;

  api::DeckId addDeck() override;
  std::expected<void, std::string> removeDeck(api::DeckId deck) override;
  std::expected<api::LoadResult, std::string> loadTrack(api::DeckId deck, const std::filesystem::path& path,
                                                        const api::LoadOptions& options) override;
  std::expected<void, std::string> start() override;

  api::CommandRing* commandRing() override { return ring_; }
  api::TripleBuffer<api::DeckStatus>* deckStatus(api::DeckId deck) override;
  std::shared_ptr<const api::TrackPeaks> peaks(api::DeckId deck) const override;
  api::TripleBuffer<api::MixerStatus>& mixerStatus() override;

  std::uint32_t sampleRate() const override;
  std::uint32_t bufferFrames() const override { return bufferFrames_; }
  std::string deviceName() const override;

  // The device's callback: every device buffer goes to the engine.
  class EngineCallback final : public audio_io::AudioCallback {
   public:
    explicit EngineCallback(engine::Engine* engine) : engine_(engine) {}
    // Audio thread: no lock, no allocation, no free, no wait (the engine's own rule).
    void render(std::span<float> interleaved) noexcept override { engine_->process(interleaved); }

   private:
    engine::Engine* engine_;
  };

 private:
  decode::SourceOptions sourceOptions_;  // at the device's actual rate
  std::uint32_t bufferFrames_;           // as configured
  engine::Engine engine_;
  api::CommandRing* ring_;               // made and owned by the engine
  EngineCallback callback_;
  bool started_ = false;
  std::map<api::DeckId, std::shared_ptr<const api::TrackPeaks>> peaks_;  // empty entry: no peaks
  std::unique_ptr<audio_io::AudioDevice> device_;  // last, so it goes first
};

}  // namespace zel::core::runtime
