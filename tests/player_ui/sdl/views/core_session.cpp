/*
 * Runs a real engine for view tests and lets them inspect the commands waiting for it. Commands
 * travel through the core's ring to the engine, and their effects come back through deck statuses
 * that the test polls. A gate shared with the audio device stops the engine, so that the test can
 * empty and refill the ring without a second consumer. Failed waits in load, send, waitForDeck and
 * settle come back as false, so callers have to check the result.
 */
#include "tests/player_ui/sdl/views/core_session.h"

#include <gtest/gtest.h>

#include "core/audio_io/sdl_audio_device.h"
#include "tests/core/audio_io/sdl_test_env.h"
#include "tests/core/runtime/runtime_test_support.h"

namespace zel::test {

using core::api::DeckId;
using core::api::DeckStatus;
using core::api::EngineCommand;

std::expected<std::unique_ptr<CoreSession>, std::string> CoreSession::start() {
  const core::api::RuntimeConfig config = nullRuntime();  // 48000 Hz, periods of 256 frames
  auto device = core::audio_io::SdlAudioDevice::open({
      .sampleRate = config.sampleRate,
      .bufferFrames = config.bufferFrames,
      .nullBackend = config.nullBackend,
      .fourChannels = config.fourChannels,
      .deviceName = config.outputDevice,
  });
  if (!device) return std::unexpected(device.error());
  // The session and the device each keep a reference, so the gate lives until the later of the two
  // is gone.
  auto gate = std::make_shared<AudioGate>();
  auto core = std::make_unique<core::runtime::RuntimeCore>(
      config, std::make_unique<GatedDevice>(std::move(*device), gate));
  if (auto started = core->start(); !started) return std::unexpected(started.error());
  // The constructor is private and out of reach for std::make_unique, hence the plain new.
  return std::unique_ptr<CoreSession>(new CoreSession(std::move(core), std::move(gate)));
}

DeckId CoreSession::addDeck() {
  decks.push_back(core_->addDeck());
  return decks.back();
}

bool CoreSession::load(DeckId deck, const std::filesystem::path& track,
                       const core::api::LoadOptions& options) {
  auto loaded = core_->loadTrack(deck, track, options);
  if (!loaded) {
    ADD_FAILURE() << loaded.error();
    return false;
  }
  return waitForDeck(deck, [](const DeckStatus& s) { return s.loaded && s.loadProgress >= 1; });
}

// True means that the command is in the ring, not that it was applied; settle waits for that.
// While the audio is held, waiting frees no room in a full ring.
bool CoreSession::send(const EngineCommand& command) {
  return waitUntil([&] { return ring().push(command); });
}

// `last` is overwritten at each poll, so after a wait that ran out it holds the newest record
// seen. If the deck has no status it stays untouched.
bool CoreSession::waitForDeck(DeckId deck, const std::function<bool(const DeckStatus&)>& done,
                              DeckStatus* last) {
  auto* status = core_->deckStatus(deck);
  if (status == nullptr) return false;
  return waitUntil([&] {
    const DeckStatus& record = status->read();
    if (last != nullptr) *last = record;
    return done(record);
  });
}

DeckStatus CoreSession::deckStatus(DeckId deck) { return core_->deckStatus(deck)->read(); }

void CoreSession::hold() {
  gate_->held.store(true, std::memory_order_release);
  // Periods run one after another: once one has found the gate held, the engine's last period
  // is over, and no later one runs it.
  const std::uint64_t before = gate_->heldPeriods.load(std::memory_order_acquire);
  const bool taken =
      waitUntil([&] { return gate_->heldPeriods.load(std::memory_order_acquire) > before; });
  EXPECT_TRUE(taken) << "the audio did not stop";
  held_ = true;
}

void CoreSession::resume() {
  held_ = false;
  gate_->held.store(false, std::memory_order_release);
}

// Needs the audio held: a running engine could take commands between the pops and the pushes and
// see them out of order.
std::vector<EngineCommand> CoreSession::peek() {
  std::vector<EngineCommand> commands;
  EngineCommand command;
  while (ring().pop(command)) commands.push_back(command);
  for (const EngineCommand& c : commands) ring().push(c);
  return commands;
}

std::vector<EngineCommand> CoreSession::written(const std::function<void()>& act) {
  // If the caller already holds the audio, it stays held afterwards.
  const bool wasHeld = held_;
  if (!wasHeld) hold();
  const std::uint64_t before = ring().written();
  act();
  // Counted before peek pushes the waiting commands again. With 3 commands waiting and 2 written
  // by `act`, peek returns 5 and the last 2 are the result.
  const std::uint64_t count = ring().written() - before;
  std::vector<EngineCommand> all = peek();
  if (!wasHeld) resume();
  return {all.end() - static_cast<std::ptrdiff_t>(count), all.end()};
}

void CoreSession::drop(std::size_t count) {
  EXPECT_TRUE(held_) << "the ring can only be looked into while the audio is held";
  EngineCommand command;
  for (std::size_t i = 0; i < count && ring().pop(command); ++i) {
  }
}

// With commands waiting and the audio held, the two counts cannot meet, so the result is false.
bool CoreSession::settle() {
  if (!waitUntil([&] { return ring().taken() == ring().written(); })) return false;
  // The period that took the last command publishes at its end: wait for one more to finish.
  const std::uint64_t before = gate_->periods.load(std::memory_order_acquire);
  return waitUntil([&] { return gate_->periods.load(std::memory_order_acquire) > before; });
}

std::vector<player_ui::sdl::MixerDeck> CoreSession::mixerDecks() {
  std::vector<player_ui::sdl::MixerDeck> list;
  for (std::size_t i = 0; i < decks.size(); ++i)
    list.push_back(
        {decks[i], static_cast<std::int32_t>(i + 1), deckStatus(decks[i]).crossfaderAssign});
  return list;
}

player_ui::sdl::BeatSides CoreSession::beatSides() {
  player_ui::sdl::BeatSides sides;
  // The first deck added on a side wins: decks 1, 2 and 3 assigned to a, b and a put deck 1 on
  // side A and deck 2 on side B, and deck 3 is passed over.
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const DeckStatus status = deckStatus(decks[i]);
    if (status.crossfaderAssign != core::api::CrossfaderSide::a && status.crossfaderAssign != core::api::CrossfaderSide::b) continue;
    auto& lane = status.crossfaderAssign == core::api::CrossfaderSide::a ? sides.sideA : sides.sideB;
    if (lane) continue;
    lane =
        player_ui::sdl::BeatSide{static_cast<std::int32_t>(i + 1), status, core_->peaks(decks[i])};
  }
  return sides;
}

}  // namespace zel::test
