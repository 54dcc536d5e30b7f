// The core's audio thread, counted on the device's own thread with the real-time harness while a
// session of loads, deck changes and every kind of command runs through `Core`.

#include <gtest/gtest.h>

#include "core/runtime/runtime_core.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::runtime {
namespace {

using api::DeckId;

// Two decks are loaded before the start and take every command while the device runs; then decks
// and tracks change under way, and the counts are read once the core is gone. The test holds its
// own share of the watch, so the counts outlive the device that wrote them.
TEST(RuntimeCoreRealtime, TheCallbackNeverLocksAllocatesFreesOrWaits) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "the real-time harness is off under sanitizers";
  zel::test::TempDir dir;
  const auto memory = dir.file("memory.wav");
  const auto streamed = dir.file("streamed.wav");
  zel::test::writeAudioFile(memory, zel::test::tone(96000, 440, 0.5f, 48000), zel::test::AudioFileType::wav);
  // 192000 frames at 44100 Hz last about 4.35 s, over the 3 s of memorySeconds set below, while
  // the first file's 96000 frames at 48000 Hz last 2 s and stay under it. The rate also differs
  // from the device's 48000 Hz.
  zel::test::writeAudioFile(streamed, zel::test::tone(4 * 48000, 330, 0.5f, 44100), zel::test::AudioFileType::flac);

  auto watch = std::make_shared<zel::test::DeviceWatch>();
  // Set before the core exists, so that the very first callback is already counted.
  watch->countRealtime = true;
  api::RuntimeConfig config = zel::test::nullRuntime(true);
  config.memorySeconds = 3;
  config.keylock = api::KeylockEngine::high;
  auto core = zel::test::watchedCore(config, watch);
  ASSERT_TRUE(core);
  api::Core& through = *core;
  const DeckId a = through.addDeck();
  const DeckId b = through.addDeck();
  ASSERT_TRUE(through.loadTrack(a, memory, {.cueSeconds = 0.5}));
  ASSERT_TRUE(through.loadTrack(b, streamed, {.findFirstSound = true}));
  ASSERT_TRUE(through.start());

  // Held controls come in pairs, on and then off (nudge, preview, scratch, cue), so both edges
  // reach the callback. The closing play sets the deck going again after the cue.
  const auto commandsFor = [](DeckId deck) {
    return std::vector<api::EngineCommand>{
        api::PlayCommand{deck},          api::PitchCommand{deck, 6.0f},
        api::KeylockCommand{deck, true}, api::NudgeCommand{deck, 1},
        api::VolumeCommand{deck, 0.8f},  api::CrossfaderAssignCommand{deck, api::CrossfaderSide::a},
        api::HeadphoneCueCommand{deck, true}, api::CueLevelCommand{deck, 0.7f},
        api::SeekCommand{deck, 1.0},     api::NudgeCommand{deck, 0},
        api::PreviewSeekCommand{deck, 0.2, true}, api::PreviewSeekCommand{deck, 0.2, false},
        api::ScratchCommand{deck, -2.0f, true},   api::ScratchCommand{deck, 0.0f, false},
        api::CueCommand{deck, true},     api::CueCommand{deck, false},
        api::KeylockCommand{deck, false}, api::PlayCommand{deck},
    };
  };
  const std::vector<api::EngineCommand> mixer = {
      api::CrossfaderCommand{0.3f}, api::CrossfaderModeCommand{api::CrossfaderMode::holdA}, api::MasterVolumeCommand{0.9f},
      api::HeadphoneMixCommand{0.5f}, api::HeadphoneVolumeCommand{0.8f}, api::CrossfaderModeCommand{api::CrossfaderMode::follow}};
  for (const DeckId deck : {a, b}) {
    for (const auto& command : commandsFor(deck)) {
      ASSERT_TRUE(zel::test::send(through, command));
      // Let a callback or two pass between commands, so that each one meets a playing deck.
      const std::uint64_t seen = watch->callbacks.load();
      // Two, because a callback is counted at its end: with 10 seen, the 11th may have begun
      // before the command was pushed, but the 12th began after it.
      ASSERT_TRUE(zel::test::waitUntil([&] { return watch->callbacks.load() >= seen + 2; }));
    }
  }
  for (const auto& command : mixer) ASSERT_TRUE(zel::test::send(through, command));

  // A new track into a playing deck, a new deck, a removed one, and the end of a track.
  ASSERT_TRUE(through.loadTrack(a, streamed, {}));
  const DeckId c = through.addDeck();
  ASSERT_TRUE(through.loadTrack(c, memory, {.cueSeconds = 1.9}));
  ASSERT_TRUE(zel::test::send(through, api::PlayCommand{c}));
  // The cue at 1.9 s leaves 0.1 s of the 2 s track to play. The position is checked too, since a
  // deck that has not yet started is also loaded and not playing.
  ASSERT_TRUE(zel::test::waitForDeck(through, c, [](const api::DeckStatus& s) { return s.loaded && !s.playing && s.position >= 1.99; }));
  ASSERT_TRUE(through.removeDeck(b));
  const std::uint64_t seen = watch->callbacks.load();
  // Twenty more callbacks, so that anything the audio thread does about the removed deck falls
  // inside the count.
  ASSERT_TRUE(zel::test::waitUntil([&] { return watch->callbacks.load() >= seen + 20; }));
  core.reset();

  // The zeros below mean something only if the callback really ran: the waits above alone ask for
  // 36 x 2 + 20 = 92 callbacks, and playing deck c to its end adds more.
  EXPECT_GT(watch->callbacks.load(), 100u);
  EXPECT_EQ(watch->allocations.load(), 0u);
  EXPECT_EQ(watch->frees.load(), 0u);
  EXPECT_EQ(watch->locks.load(), 0u);
  EXPECT_EQ(watch->waits.load(), 0u);
}

}  // namespace
}  // namespace zel::core::runtime
