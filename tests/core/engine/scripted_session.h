#pragma once

// A scripted session for the real-time test: every deck command in every play state (and in a
// cue-held play and a scratch that goes back to playing), with keylock off and on, the mixer's
// commands, the ends of the track, long keylocked and pitched play, and callbacks of odd sizes, on
// every deck at once. It runs on the thread that calls it, which is both the ring's producer and
// the audio thread here; it allocates nothing itself.

#include <array>
#include <cstdint>
#include <span>

#include "core/api/command_ring.h"
#include "core/api/engine_command.h"
#include "core/engine/engine.h"

namespace zel::core::engine::test {

class ScriptedSession {
 public:
  static constexpr std::size_t maxDecks = 8;

  ScriptedSession(Engine& engine, api::CommandRing& ring, std::span<const api::DeckId> decks,
                  std::span<float> device)
      : engine_(engine), ring_(ring), decks_(decks), device_(device) {}

  // Returns a sum of the output, so that nothing is optimised away. Without `withKeylock` the
  // commands go through every state with keylock off only.
  double run(bool withKeylock = true) {
    for (const bool keylock : {false, true}) {
      if (keylock && !withKeylock) break;
      for (int start = 0; start < startCount; ++start) {
        for (int command = 0; command < commandCount; ++command) {
          reset(keylock);
          reach(start);
          sendAll(command);
          callback(300);  // more than one chunk
        }
      }
    }
    endsOfTheTrack();
    longPlay();
    return sum_;
  }

 private:
  static constexpr int startCount = 8;
  static constexpr int commandCount = 28;

  void callback(std::uint64_t frames) {
    const std::uint64_t channels = engine_.config().channels;
    const std::span<float> buffer = device_.first(std::min<std::size_t>(frames * channels, device_.size()));
    engine_.process(buffer);
    for (std::size_t i = 0; i < buffer.size(); i += 7) sum_ += buffer[i];
    for (const api::DeckId deck : decks_) sum_ += engine_.deckStatus(deck)->read().position;
    sum_ += engine_.mixerStatus().read().limiterGain;
  }

  void send(const api::EngineCommand& command) {
    while (!ring_.push(command)) callback(64);
  }

  template <class Make>
  void eachDeck(Make make) {
    for (const api::DeckId deck : decks_) send(make(deck));
  }

  // Back to stopped from any state: the scratch released, the loop left, playing paused and the
  // fade run out; keylock as asked.
  void reset(bool keylock = false) {
    eachDeck([keylock](api::DeckId d) { return api::KeylockCommand{d, keylock}; });
    eachDeck([](api::DeckId d) { return api::ScratchCommand{d, 0, false}; });
    eachDeck([](api::DeckId d) { return api::PreviewSeekCommand{d, 0.25, false}; });
    eachDeck([](api::DeckId d) { return api::PauseCommand{d}; });
    eachDeck([](api::DeckId d) { return api::NudgeCommand{d, 0}; });
    callback(256);
    callback(0);
  }

  void reach(int start) {
    switch (start) {
      case 0:  // stopped
        return;
      case 1:  // playing
        eachDeck([](api::DeckId d) { return api::PlayCommand{d}; });
        callback(128);
        return;
      case 2:  // fading out
        eachDeck([](api::DeckId d) { return api::PlayCommand{d}; });
        callback(128);
        eachDeck([](api::DeckId d) { return api::PauseCommand{d}; });
        return;
      case 3:  // preview loop
        eachDeck([](api::DeckId d) { return api::PreviewSeekCommand{d, 0.5, true}; });
        callback(256);
        callback(256);
        return;
      case 4:  // preview fading out
        eachDeck([](api::DeckId d) { return api::PreviewSeekCommand{d, 0.5, true}; });
        callback(256);
        eachDeck([](api::DeckId d) { return api::CueCommand{d, true}; });
        return;
      case 5:  // scratching (only where the track is in memory)
        eachDeck([](api::DeckId d) { return api::ScratchCommand{d, -1.5f, true}; });
        callback(256);
        return;
      case 6:  // a scratch that goes back to playing
        eachDeck([](api::DeckId d) { return api::PlayCommand{d}; });
        callback(128);
        eachDeck([](api::DeckId d) { return api::ScratchCommand{d, 3, true}; });
        callback(128);
        return;
      case 7:  // playing while the cue button is held
        eachDeck([](api::DeckId d) { return api::CueCommand{d, true}; });
        eachDeck([](api::DeckId d) { return api::CueCommand{d, true}; });
        callback(128);
        return;
    }
  }

  void sendAll(int command) {
    eachDeck([command](api::DeckId d) -> api::EngineCommand {
      switch (command) {
        case 0: return api::PlayCommand{d};
        case 1: return api::PauseCommand{d};
        case 2: return api::CueCommand{d, true};
        case 3: return api::CueCommand{d, false};
        case 4: return api::SeekCommand{d, 1.5};
        case 5: return api::SeekCommand{d, -2};
        case 6: return api::SeekCommand{d, 1e9};
        case 7: return api::PreviewSeekCommand{d, 0.75, true};
        case 8: return api::PreviewSeekCommand{d, 0.75, false};
        case 9: return api::ScratchCommand{d, 2.5f, true};
        case 10: return api::ScratchCommand{d, -20, true};
        case 11: return api::ScratchCommand{d, 0, false};
        case 12: return api::PitchCommand{d, 6};
        case 13: return api::PitchCommand{d, -30};
        case 14: return api::NudgeCommand{d, 1};
        case 15: return api::NudgeCommand{d, -1};
        case 16: return api::KeylockCommand{d, true};
        case 17: return api::KeylockCommand{d, false};
        case 18: return api::VolumeCommand{d, 0.7f};
        case 19: return api::CrossfaderAssignCommand{d, static_cast<api::CrossfaderSide>(toNumber(d) % 3)};
        case 20: return api::HeadphoneCueCommand{d, toNumber(d) % 2 == 0};
        case 21: return api::CueLevelCommand{d, 0.6f};
        case 22: return api::CrossfaderCommand{toNumber(d) % 2 == 0 ? 0.8f : -0.4f};
        case 23: return api::CrossfaderModeCommand{static_cast<api::CrossfaderMode>(toNumber(d) % 4)};
        case 24: return api::MasterVolumeCommand{0.9f};
        case 25: return api::HeadphoneMixCommand{0.4f};
        case 26: return api::HeadphoneVolumeCommand{0.8f};
        default: return api::CrossfaderModeCommand{api::CrossfaderMode::follow};
      }
    });
  }

  // Play into the end, scratch past both ends, and loop at the end.
  void endsOfTheTrack() {
    for (const bool keylock : {false, true}) {
      reset();
      eachDeck([keylock](api::DeckId d) { return api::KeylockCommand{d, keylock}; });
      eachDeck([this](api::DeckId d) { return api::SeekCommand{d, engine_.deckStatus(d)->read().duration - 0.02}; });
      eachDeck([](api::DeckId d) { return api::PlayCommand{d}; });
      for (int i = 0; i < 30; ++i) callback(256);
      eachDeck([](api::DeckId d) { return api::PlayCommand{d}; });  // ended: nothing further
      callback(256);
      eachDeck([](api::DeckId d) { return api::ScratchCommand{d, 8, true}; });
      for (int i = 0; i < 4; ++i) callback(256);
      eachDeck([](api::DeckId d) { return api::ScratchCommand{d, 0, false}; });
      eachDeck([](api::DeckId d) { return api::SeekCommand{d, 0}; });
      eachDeck([](api::DeckId d) { return api::ScratchCommand{d, -8, true}; });
      for (int i = 0; i < 4; ++i) callback(256);
      eachDeck([](api::DeckId d) { return api::ScratchCommand{d, 0, false}; });
      eachDeck([](api::DeckId d) { return api::PreviewSeekCommand{d, 1e9, true}; });
      for (int i = 0; i < 4; ++i) callback(256);
    }
  }

  // A stretch of ordinary playing, keylocked and pitched, nudged, through the mixer.
  void longPlay() {
    reset();
    eachDeck([](api::DeckId d) { return api::KeylockCommand{d, true}; });
    eachDeck([](api::DeckId d) { return api::PitchCommand{d, 4}; });
    eachDeck([](api::DeckId d) { return api::SeekCommand{d, 0.1}; });
    eachDeck([](api::DeckId d) { return api::PlayCommand{d}; });
    for (int i = 0; i < 200; ++i) {
      if (i == 100) eachDeck([](api::DeckId d) { return api::NudgeCommand{d, 1}; });
      if (i == 150) eachDeck([](api::DeckId d) { return api::KeylockCommand{d, false}; });
      callback(i % 5 == 0 ? 1 : 256);
    }
  }

  Engine& engine_;
  api::CommandRing& ring_;
  std::span<const api::DeckId> decks_;
  std::span<float> device_;
  double sum_ = 0;
};

}  // namespace zel::core::engine::test
