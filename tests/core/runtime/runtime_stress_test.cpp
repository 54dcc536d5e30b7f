// The user-interface thread changing decks and tracks while the device's thread plays them: run
// under ThreadSanitizer, this checks every hand-off the core makes between the two.

#include <gtest/gtest.h>

#include "core/runtime/runtime_core.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::runtime {
namespace {

using api::DeckId;

TEST(RuntimeCoreStress, LoadsAddsAndRemovesDecksWhileTheAudioRuns) {
  zel::test::TempDir dir;
  const auto memory = dir.file("memory.wav");
  const auto streamed = dir.file("streamed.wav");
  zel::test::writeAudioFile(memory, zel::test::tone(70000, 440, 0.5f, 48000), zel::test::AudioFileType::wav);
  zel::test::writeAudioFile(streamed, zel::test::tone(3 * 48000, 330, 0.5f, 48000), zel::test::AudioFileType::wav);
  // Found by the search after the load returned, in memory and streamed; and an MP3 whose length is
  // measured after it (no frame count in its header at 32 kbit/s).
  const auto late = dir.file("late.wav");
  const auto lateStreamed = dir.file("late_streamed.wav");
  const auto measured = dir.file("measured.mp3");
  zel::test::writeAudioFile(late, zel::test::concat(zel::test::silence(70000, 48000), zel::test::tone(20000, 440, 0.5f, 48000)),
                            zel::test::AudioFileType::wav);
  zel::test::writeAudioFile(lateStreamed,
                            zel::test::concat(zel::test::silence(70000, 48000), zel::test::tone(3 * 48000, 440, 0.5f, 48000)),
                            zel::test::AudioFileType::wav);
  zel::test::writeAudioFile(measured, zel::test::musicLike(48000, 48000), zel::test::AudioFileType::mp3,
                            {.mode = zel::test::BitrateMode::constant, .compressionLevel = 1.0});

  api::RuntimeConfig config = zel::test::nullRuntime(true);
  config.memorySeconds = 2;
  config.bufferFrames = 64;  // many short callbacks
  auto created = RuntimeCore::create(config);
  ASSERT_TRUE(created) << created.error();
  api::Core& core = **created;
  ASSERT_TRUE(core.start());

  std::vector<DeckId> decks = {core.addDeck(), core.addDeck()};
  std::uint64_t peaksRead = 0;
  for (int round = 0; round < 40; ++round) {
    const DeckId deck = decks[static_cast<std::size_t>(round) % decks.size()];
    const bool inMemory = round % 3 != 0;
    std::expected<api::LoadResult, std::string> loaded;
    switch (round % 4) {
      case 1: loaded = core.loadTrack(deck, inMemory ? late : lateStreamed, {.findFirstSound = true}); break;
      case 2: loaded = core.loadTrack(deck, measured, {}); break;
      default: loaded = core.loadTrack(deck, inMemory ? memory : streamed, {.cueSeconds = 0.01 * round});
    }
    ASSERT_TRUE(loaded) << loaded.error();
    // Sometimes the deck is left alone while its search may still end.
    if (round % 8 != 5) {
      core.commandRing()->push(api::PlayCommand{deck});
      core.commandRing()->push(api::SeekCommand{deck, 0.3});
    }
    core.commandRing()->push(api::CrossfaderCommand{round % 2 ? 0.5f : -0.5f});
    // Read while the loader thread fills them, as the waveform views do.
    if (const auto peaks = core.peaks(deck)) peaksRead += peaks->entry(peaks->entryCount() / 2) != 0;
    for (const DeckId d : decks) {
      const api::DeckStatus& status = core.deckStatus(d)->read();
      EXPECT_EQ(status.deck, d);
    }
    core.mixerStatus().read();
    if (round % 8 == 7) {
      ASSERT_TRUE(core.removeDeck(decks.front()));
      decks.erase(decks.begin());
      decks.push_back(core.addDeck());
    }
  }
  EXPECT_LE(peaksRead, 40u);
  const DeckId last = decks.back();
  ASSERT_TRUE(core.loadTrack(last, memory, {}));
  EXPECT_TRUE(zel::test::waitForDeck(core, last, [](const api::DeckStatus& s) { return s.loaded && s.loadProgress == 1.0f; }));
  const auto peaks = core.peaks(last);
  ASSERT_NE(peaks, nullptr);
  EXPECT_GT(api::TrackPeaks::unpack(peaks->entry(peaks->entryCount() - 1)).low, 0) << "filled to the end";
}

}  // namespace
}  // namespace zel::core::runtime
