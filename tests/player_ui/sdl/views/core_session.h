#pragma once

// The real audio core for the views' tests: a started `RuntimeCore` on SDL's dummy driver, its
// decks, tracks written at test time and decoded by the core, the statuses it publishes, and a
// look into the command ring while the audio is held (see gated_device.h). It also builds the
// deck lists the application hands the mixer and beat views, from the engine's statuses.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/api/command_ring.h"
#include "core/api/deck_status.h"
#include "core/api/engine_command.h"
#include "core/api/load_options.h"
#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/views/beat_sides.h"
#include "player_ui/sdl/views/mixer_deck.h"
#include "tests/player_ui/sdl/views/gated_device.h"

namespace zel::test {

class CoreSession {
 public:
  static constexpr std::uint32_t kSampleRate = 48000;

  // Opens and starts the core, or says why it could not.
  static std::expected<std::unique_ptr<CoreSession>, std::string> start();

  core::runtime::RuntimeCore& core() { return *core_; }
  core::api::CommandRing& ring() { return *core_->commandRing(); }

  core::api::DeckId addDeck();
  // Loads the track and waits until the deck has taken it and the core has decoded it whole, so
  // its peaks are complete.
  bool load(core::api::DeckId deck, const std::filesystem::path& track,
            const core::api::LoadOptions& options = {});
  // Writes a command as the program's other producers on this thread would (a deck view, the
  // layout code), waiting while the ring is full.
  bool send(const core::api::EngineCommand& command);
  // Reads the deck's status until `done` holds for it; the last record read goes to `last`.
  bool waitForDeck(core::api::DeckId deck,
                   const std::function<bool(const core::api::DeckStatus&)>& done,
                   core::api::DeckStatus* last = nullptr);
  core::api::DeckStatus deckStatus(core::api::DeckId deck);

  // Runs `act` with the audio held and returns the commands it wrote into the ring, in order.
  // They stay there, and the engine applies them once the audio runs again.
  std::vector<core::api::EngineCommand> written(const std::function<void()>& act);
  // From hold until resume no period runs the engine: the test is the ring's only consumer.
  void hold();
  void resume();
  // While held: takes the oldest commands out of the ring for good, making room.
  void drop(std::size_t count);
  // Waits until the engine has applied every command in the ring and published what came of it.
  bool settle();

  // What the application hands the views, in deck order: the deck numbers start at 1.
  std::vector<player_ui::sdl::MixerDeck> mixerDecks();
  player_ui::sdl::BeatSides beatSides();

  std::vector<core::api::DeckId> decks;  // in the order they were added

 private:
  CoreSession(std::unique_ptr<core::runtime::RuntimeCore> core, std::shared_ptr<AudioGate> gate)
      : core_(std::move(core)), gate_(std::move(gate)) {}
  // Every command in the ring, taken out and put back in the same order.
  std::vector<core::api::EngineCommand> peek();

  std::unique_ptr<core::runtime::RuntimeCore> core_;
  std::shared_ptr<AudioGate> gate_;
  bool held_ = false;
};

}  // namespace zel::test
