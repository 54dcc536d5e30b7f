#pragma once

// The real-time heart of the audio core: owns the decks and the mixer, and runs all of its mixing
// inside the audio device's callback. It meets the user-interface thread only through lock-free
// hand-offs: command rings in, triple buffers of status out, atomically published lists of decks
// and rings, each deck's atomically handed-over source, and the retired list that frees replaced
// objects once no callback can reach them.
//
// Threads: `process` runs on the audio thread; every other member runs on the user-interface
// thread. The device is stopped before the engine is destroyed, so no callback runs then.
//
// Audio thread (`process` and everything it calls): no lock, no allocation, no free, no wait. All
// buffers are sized at construction from `blockFrames`; a longer callback is rendered in chunks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/api/audio_source.h"
#include "core/api/command_ring.h"
#include "core/api/deck_id.h"
#include "core/api/deck_status.h"
#include "core/api/engine_command.h"
#include "core/api/mixer_status.h"
#include "core/api/triple_buffer.h"
#include "core/engine/crossfader.h"
#include "core/engine/deck_slot.h"
#include "core/engine/engine_config.h"
#include "core/engine/headphone_section.h"
#include "core/engine/master_section.h"
#include "core/engine/retired_list.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {

class Engine {
 public:
  using DeckSlot = engine::DeckSlot;

  // A published list never changes; every change publishes a new one (copy on write).
  struct DeckList {
    std::vector<DeckSlot*> decks;  // in the order the decks were added
  };
  struct RingList {
    std::vector<api::CommandRing*> rings;  // in creation order
  };

  // Makes the time-stretcher of each new deck.
  using StretcherMaker = std::function<std::unique_ptr<TimeStretcher>(api::KeylockEngine, std::uint32_t)>;

  // Decks get the stretcher of `makeTimeStretcher`.
  explicit Engine(const EngineConfig& config) : Engine(config, &makeTimeStretcher) {}
  Engine(const EngineConfig& config, StretcherMaker makeStretcher);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // ---- user-interface thread ----

  // A new, empty ring that the engine owns; it may be made at any time.
  api::CommandRing* createCommandRing();

  // Builds and warms up the deck's time-stretcher (a few milliseconds). Ids start at 1 and are
  // never reused.
  api::DeckId addDeck();

  // False for an unknown id. The deck and its status buffer are freed by a later collection, so
  // nothing may read that status buffer after asking for the removal.
  bool removeDeck(api::DeckId deck);

  // Hands a track to a deck, which adopts it at the start of the next callback (stopped, cued at
  // its start frame), and gives the source its serial, which the result returns. For an unknown
  // id the source is destroyed at once and the result is none.
  std::optional<std::uint64_t> setDeckSource(api::DeckId deck,
                                             std::unique_ptr<api::AudioSource> source);

  // The deck's status buffer (read side for the user-interface thread), or null for an unknown id.
  api::TripleBuffer<api::DeckStatus>* deckStatus(api::DeckId deck);
  api::TripleBuffer<api::MixerStatus>& mixerStatus() { return mixerStatus_; }

  // Frees what no callback can reach any more; returns how many objects were freed.
  std::size_t collectGarbage();

  const EngineConfig& config() const { return config_; }

  // ---- audio thread ----

  // One device callback: `device` holds frames x channels interleaved samples.
  void process(std::span<float> device) noexcept;

  // At most this many commands of each ring are applied per callback.
  static constexpr std::uint64_t maxCommandsPerCallback = 256;

 private:
  void publishDeckList();
  void publishRingList();
  DeckSlot* findDeck(api::DeckId deck) const;

  void applyCommand(const api::EngineCommand& command, const DeckList& decks) noexcept;
  void renderChunk(std::span<float> device, std::uint64_t frames, const DeckList& decks) noexcept;
  void grantStretchSteps(std::uint64_t frames, const DeckList& decks) noexcept;
  void publishStatus(const DeckList& decks) noexcept;

  EngineConfig config_;
  StretcherMaker makeStretcher_;
  std::vector<std::unique_ptr<api::CommandRing>> rings_;  // user-interface thread
  std::vector<float> deckBuffer_;       // 2 x blockFrames: one deck's chunk
  std::vector<float> masterBus_;        // 2 x blockFrames
  std::vector<float> cueBus_;           // 2 x blockFrames
  std::vector<float> headphoneBuffer_;  // 2 x blockFrames
  Crossfader crossfader_;
  MasterSection master_;
  HeadphoneSection headphones_;
  api::TripleBuffer<api::MixerStatus> mixerStatus_;
  RetiredList retired_;
  std::vector<std::unique_ptr<DeckSlot>> decks_;  // user-interface thread
  std::uint64_t lastSourceSerial_ = 0;            // user-interface thread
  std::shared_ptr<DeckList> deckList_;            // the list last published
  std::atomic<DeckList*> liveDeckList_{nullptr};  // what the audio thread follows
  std::shared_ptr<RingList> ringList_;
  std::atomic<RingList*> liveRingList_{nullptr};
  std::uint32_t nextId_ = 1;
};

}  // namespace zel::core::engine
