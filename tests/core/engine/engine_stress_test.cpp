// The user-interface thread adds, removes and loads decks, makes rings, sends commands and reads
// the status while the audio thread runs callbacks without pause: nothing a callback can still
// reach is ever freed (AddressSanitizer), and nothing is shared without a hand-off
// (ThreadSanitizer).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/engine/engine.h"
#include "tests/core/engine/test_source.h"
#include "tests/core/engine/track_files.h"

namespace zel::core::engine::test {
namespace {

Engine::StretcherMaker plainStretchers() {
  return [](api::KeylockEngine, std::uint32_t) -> std::unique_ptr<TimeStretcher> {
    return std::make_unique<TestStretcher>();
  };
}

TEST(EngineStress, AddsRemovesAndLoadsDecksWhileCallbacksRun) {
  std::atomic<int> destroyed{0};
  int made = 0;
  {
    Engine engine({.sampleRate = 48000, .blockFrames = 128, .channels = 4}, plainStretchers());
    api::CommandRing* ring = engine.createCommandRing();
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> callbacks{0};
    std::thread audio([&] {
      std::vector<float> device(4 * 300);
      std::uint64_t n = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        // Odd sizes too, so callbacks span several chunks.
        engine.process(std::span<float>(device).first(4 * (n % 3 == 0 ? 300 : 64)));
        callbacks.fetch_add(1, std::memory_order_relaxed);
        ++n;
      }
    });

    const std::vector<float> samples = toneSamples(4000, 0.3f, 0.01);
    std::mt19937 random(5);
    std::vector<api::CommandRing*> rings = {ring};
    std::vector<api::DeckId> decks;
    for (int step = 0; step < 50000; ++step) {
      const unsigned choice = random() % 8;
      if (decks.size() < 2 || (choice == 0 && decks.size() < 8)) {
        decks.push_back(engine.addDeck());
      } else if (choice == 1 && decks.size() > 2) {
        const std::size_t at = random() % decks.size();
        ASSERT_TRUE(engine.removeDeck(decks[at]));
        decks.erase(decks.begin() + static_cast<std::ptrdiff_t>(at));
      } else if (choice <= 3) {
        TestSource::Options options{.inMemory = random() % 2 == 0, .emptyReadsAfterSeek = random() % 2};
        ++made;
        ASSERT_TRUE(engine.setDeckSource(decks[random() % decks.size()],
                                         std::make_unique<TestSource>(samples, options, &destroyed)));
      } else {
        const api::DeckId deck = decks[random() % decks.size()];
        const std::vector<api::EngineCommand> commands = {
            api::PlayCommand{deck},
            api::SeekCommand{deck, 0.01 * static_cast<double>(random() % 10)},
            api::PreviewSeekCommand{deck, 0.02, random() % 2 == 0},
            api::ScratchCommand{deck, 2, random() % 2 == 0},
            api::KeylockCommand{deck, random() % 2 == 0},
            api::PauseCommand{deck},
            api::CueCommand{deck, random() % 2 == 0},
            api::CrossfaderCommand{0.3f},
        };
        // A full ring refuses; that is fine here.
        rings[random() % rings.size()]->push(commands[random() % commands.size()]);
        const api::DeckStatus& status = engine.deckStatus(deck)->read();
        ASSERT_EQ(status.deck, deck);
        (void)engine.mixerStatus().read();
      }
      if (choice <= 3) engine.collectGarbage();  // as the runtime core does before each change
      if (step % 10000 == 5000) rings.push_back(engine.createCommandRing());  // while callbacks run
      if (step % 64 == 0) std::this_thread::yield();
    }
    // Let the callbacks see the last changes before the engine goes.
    const std::uint64_t seen = callbacks.load();
    while (callbacks.load() < seen + 3) std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_GT(callbacks.load(), 3u);
  }
  EXPECT_EQ(destroyed.load(), made) << "every source freed, once";
}

// Real tracks: every load opens a file (a memory track with its loader thread, or a stream with its
// filler), and the collections join those threads while callbacks go on.
TEST(EngineStress, LoadsRealTracksIntoChangingDecksWhileCallbacksRun) {
  zel::test::TempDir dir;
  const zel::test::TestAudio audio = zel::test::tone(trackRate / 2, 500, 0.3f, trackRate);
  const std::filesystem::path wav = writeTrack(dir, "short", audio, zel::test::AudioFileType::wav);
  Engine engine({.sampleRate = trackRate, .blockFrames = 256, .channels = 2}, plainStretchers());
  api::CommandRing* ring = engine.createCommandRing();
  std::atomic<bool> stop{false};
  std::thread audio_thread([&] {
    std::vector<float> device(2 * 256);
    while (!stop.load(std::memory_order_relaxed)) engine.process(device);
  });
  std::mt19937 random(11);
  std::vector<api::DeckId> decks = {engine.addDeck(), engine.addDeck()};
  for (int step = 0; step < 300; ++step) {
    engine.collectGarbage();
    const api::DeckId deck = decks[random() % decks.size()];
    switch (random() % 4) {
      case 0:
        if (decks.size() < 4) decks.push_back(engine.addDeck());
        break;
      case 1:
        if (decks.size() > 1) {
          engine.removeDeck(deck);
          decks.erase(std::find(decks.begin(), decks.end(), deck));
        }
        break;
      default:
        ASSERT_TRUE(engine.setDeckSource(deck, openTrack(wav, random() % 2 == 0)));
        ring->push(api::PlayCommand{deck});
        ring->push(api::SeekCommand{deck, 0.01 * static_cast<double>(random() % 40)});
        break;
    }
  }
  stop = true;
  audio_thread.join();
}

}  // namespace
}  // namespace zel::core::engine::test
