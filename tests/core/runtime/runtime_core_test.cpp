/*
 * Drives RuntimeCore from creation to destruction and checks what it reports through api::Core.
 * Tests that need only its answers build it with RuntimeCore::create, while those that count
 * starts, stops and callbacks use watchedCore, which wraps the device and shares a DeviceWatch
 * with the test. The test keeps its own shared_ptr to that watch, so the counters can still be
 * read after the core is destroyed. Failures come back as error strings whose wording is checked
 * too. SDL's audio state and the thread count belong to the whole process, so a core left alive
 * would disturb later measurements.
 */
#include "core/runtime/runtime_core.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/api/version.h"
#include "core/runtime/audio_choices.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::runtime {
namespace {

using api::DeckId;
using testing::HasSubstr;
using testing::StartsWith;
using zel::test::ScopedEnv;

TEST(RuntimeCore, CreatesOnTheNullBackendInTheAskedChannels) {
  struct Case {
    bool fourChannels;
    const char* outputDevice;
    // The name the core must report, which differs from outputDevice when the request is empty or
    // matches no device.
    const char* deviceName;
    std::uint32_t bufferFrames;
  };
  // The first row keeps the 256 frames of nullRuntime(), and the others ask for 512, 128 and 1024,
  // so a core that ignored the setting would fail them.
  const std::vector<Case> cases = {
      {false, "", "default", 256},
      {true, "", "default", 512},
      {true, "Studio Monitors 7.1", "default", 128},  // present nowhere: the default opens
      {false, "system audio", "System audio output device", 1024},
  };
  for (const Case& c : cases) {
    api::RuntimeConfig config = zel::test::nullRuntime(c.fourChannels);
    config.outputDevice = c.outputDevice;
    config.bufferFrames = c.bufferFrames;
    auto core = RuntimeCore::create(config);
    ASSERT_TRUE(core) << core.error();
    // The first star unwraps the std::expected, the second the pointer inside it.
    api::Core& through = **core;
    // Readable before the first callback: the start-up code warns from it.
    EXPECT_EQ(through.mixerStatus().read().fourChannelOutput, c.fourChannels) << c.outputDevice;
    EXPECT_EQ(through.sampleRate(), 48000u);
    EXPECT_EQ(through.bufferFrames(), c.bufferFrames);
    EXPECT_EQ(through.deviceName(), c.deviceName);
    // None of these cores is started, so the ring has to exist from creation.
    EXPECT_NE(through.commandRing(), nullptr);
  }
}

TEST(RuntimeCore, StartsTheDeviceOnceAndStopsItWhenDestroyed) {
  zel::test::TempDir dir;
  const auto track = dir.file("tone.wav");
  zel::test::writeAudioFile(track, zel::test::tone(200000, 440, 0.5f, 48000), zel::test::AudioFileType::wav);
  // Taken before the core exists, so that the threads it brings are not part of the baseline.
  const std::size_t threadsBefore = zel::test::threadCount();
  auto watch = std::make_shared<zel::test::DeviceWatch>();
  auto core = zel::test::watchedCore(zel::test::nullRuntime(true), watch);
  ASSERT_TRUE(core);
  const DeckId deck = core->addDeck();
  ASSERT_TRUE(core->loadTrack(deck, track, {}));

  ASSERT_TRUE(core->start());
  // A second start must succeed without reaching the device, which is why the count below stays at
  // 1.
  ASSERT_TRUE(core->start());
  EXPECT_EQ(watch->starts, 1);
  // The engine runs: its status for the deck is published by the callbacks.
  EXPECT_TRUE(zel::test::waitUntil([&] { return watch->callbacks.load() >= 3; }));
  EXPECT_EQ(core->deckStatus(deck)->read().deck, deck);

  core.reset();
  EXPECT_EQ(watch->stops, 1);
  // Read after the core is gone and compared again at the end: a callback that outlived the core
  // would raise the count in between.
  const std::uint64_t callbacksAtEnd = watch->callbacks.load();
  // SDL counts initialisations per subsystem, so zero means that the core gave back each one it
  // took.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_TRUE(zel::test::threadsSettleAt(threadsBefore)) << "no device or decoding thread is left";
  EXPECT_EQ(watch->callbacks.load(), callbacksAtEnd);
}

TEST(RuntimeCore, AFailedStartCanBeTriedAgain) {
  auto watch = std::make_shared<zel::test::DeviceWatch>();
  // Only the first start is refused. Of the three calls below, the refused one and the next reach
  // the device, and the third finds it running, which makes 2 starts.
  watch->refuseStarts = 1;
  auto core = zel::test::watchedCore(zel::test::nullRuntime(), watch);
  ASSERT_TRUE(core);
  auto refused = core->start();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot start audio output: refused by the test");
  ASSERT_TRUE(core->start());
  ASSERT_TRUE(core->start());
  EXPECT_EQ(watch->starts, 2);
  EXPECT_TRUE(zel::test::waitUntil([&] { return watch->callbacks.load() > 0; }));
}

TEST(RuntimeCore, ABadDriverOrDeviceGivesTheDeviceTextAndLeavesNothingRunning) {
  zel::test::TempDir dir;
  // The folder "missing" is never created, so the disk driver cannot create its capture file
  // there.
  const auto missingFolderFile = dir.file("missing") / "capture.raw";
  struct Case {
    const char* name;
    const char* driver;
    std::string start;
    std::string reason;
  };
  // The rows fail at different stages: the unknown driver stops SDL's audio initialisation, while
  // the disk driver initialises and fails only when the device is opened.
  const std::vector<Case> cases = {
      {"unknown driver", "no-such-driver", "cannot initialize audio: ",
       "Audio target 'no-such-driver' not available"},
      {"disk capture into a missing folder", "disk", "cannot open audio output: ",
       missingFolderFile.string()},
  };
  for (const Case& c : cases) {
    // Set before create(), because SDL reads the driver name when its audio subsystem is
    // initialised.
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    ScopedEnv file("SDL_DISKAUDIOFILE", missingFolderFile.string());
    const std::size_t threadsBefore = zel::test::threadCount();
    api::RuntimeConfig config = zel::test::nullRuntime(true);
    // Turned off so that the driver comes from the environment and not from the null backend.
    config.nullBackend = false;
    auto core = RuntimeCore::create(config);
    ASSERT_FALSE(core) << c.name;
    EXPECT_THAT(core.error(), StartsWith(c.start)) << c.name;
    EXPECT_THAT(core.error(), HasSubstr(c.reason)) << c.name;
    // Matters most for the disk row, where initialisation had succeeded and must be undone after
    // the failed open.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << c.name;
    EXPECT_TRUE(zel::test::threadsSettleAt(threadsBefore)) << c.name;
  }
}

TEST(RuntimeCore, AddsAndRemovesDecksAndNamesUnknownOnes) {
  auto core = RuntimeCore::create(zel::test::nullRuntime());
  ASSERT_TRUE(core) << core.error();
  api::Core& through = **core;
  ASSERT_TRUE(through.start());
  const DeckId first = through.addDeck();
  const DeckId second = through.addDeck();
  const DeckId third = through.addDeck();
  // Ids count from 1, because 0 is the number of DeckId::none, as the "unknown deck 0" texts below
  // show.
  EXPECT_EQ(api::toNumber(first), 1u);
  EXPECT_EQ(api::toNumber(second), 2u);
  EXPECT_EQ(api::toNumber(third), 3u);

  ASSERT_TRUE(through.removeDeck(second));
  EXPECT_EQ(through.deckStatus(second), nullptr);
  EXPECT_NE(through.deckStatus(first), nullptr);
  EXPECT_NE(through.deckStatus(third), nullptr);
  EXPECT_EQ(api::toNumber(through.addDeck()), 4u) << "ids are never reused";

  zel::test::TempDir dir;
  struct Case {
    const char* name;
    std::expected<void, std::string> result;
    const char* text;
  };
  // The removals run while this list is being built; the loop afterwards only looks at the stored
  // results.
  const std::vector<Case> cases = {
      {"remove 7", through.removeDeck(DeckId{7}), "unknown deck 7"},
      {"remove a removed deck", through.removeDeck(second), "unknown deck 2"},
      {"remove no deck", through.removeDeck(DeckId::none), "unknown deck 0"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result) << c.name;
    EXPECT_EQ(c.result.error(), c.text) << c.name;
  }
  const auto missing = dir.file("missing.wav");
  for (const auto& [deck, text] : std::vector<std::pair<DeckId, const char*>>{
           {DeckId{7}, "unknown deck 7"}, {second, "unknown deck 2"}, {DeckId::none, "unknown deck 0"}}) {
    auto loaded = through.loadTrack(deck, missing, {});
    ASSERT_FALSE(loaded) << text;
    EXPECT_EQ(loaded.error(), text) << "the deck is checked before the file";
  }
  EXPECT_EQ(through.peaks(DeckId{7}), nullptr);
}

TEST(RuntimeCore, OffersTheDevicesAndKeylockEngines) {
  {
    // The dummy driver makes the list independent of the sound hardware of the machine. The block
    // ends the override before the checks that do not need it.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_EQ(outputDeviceNames(), std::vector<std::string>{"System audio output device"});
  }
  // Comparing vectors also fixes the order, with standard before high.
  EXPECT_EQ(keylockEngines(), (std::vector<api::KeylockEngine>{api::KeylockEngine::standard,
                                                               api::KeylockEngine::high}));
  // This literal has to change together with the version that the library reports.
  EXPECT_EQ(api::version(), "1.0.0-dev.175");
}

}  // namespace
}  // namespace zel::core::runtime
