// Loading tracks into decks: where a track starts (cue point, first sound, frame 0), failed loads
// that leave the deck alone, and the peaks each deck hands out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/decode/open_decoder.h"
#include "core/runtime/runtime_core.h"
#include "tests/core/runtime/runtime_test_support.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::runtime {
namespace {

using api::DeckId;
using api::LoadOptions;
using zel::test::AudioFileType;
using zel::test::TestAudio;

constexpr std::uint32_t rate = 48000;

class LoadTrack : public testing::Test {
 protected:
  void SetUp() override {
    // A tone starts at phase 0, so its first audible frame is the one after its first.
    write("tone.wav", zel::test::tone(5 * rate, 440, 0.5f, rate));
    write("late.wav", zel::test::concat(zel::test::silence(72000, rate), zel::test::tone(96000, 440, 0.5f, rate)));
    // Silent for the whole reach of the first-sound search, audible just after it.
    write("silent_start.wav",
          zel::test::concat(zel::test::silence(1440000, rate), zel::test::tone(48000, 440, 0.5f, rate)));
  }

  void write(const char* name, const TestAudio& audio) {
    zel::test::writeAudioFile(dir_.file(name), audio, AudioFileType::wav);
  }
  std::filesystem::path file(const char* name) const { return dir_.file(name); }

  // A started core on the dummy driver, so that decks adopt what they are given.
  std::unique_ptr<RuntimeCore> startedCore(std::uint32_t memorySeconds = 600) {
    api::RuntimeConfig config = zel::test::nullRuntime();
    config.memorySeconds = memorySeconds;
    auto core = RuntimeCore::create(config);
    if (!core) {
      ADD_FAILURE() << core.error();
      return nullptr;
    }
    if (auto started = (*core)->start(); !started) ADD_FAILURE() << started.error();
    return std::move(*core);
  }

  zel::test::TempDir dir_;
};

TEST_F(LoadTrack, StartsAtTheCuePointTheFirstSoundOrTheStart) {
  // A first sound within the first 65536 frames is known when the load returns; a later one (or
  // none) is found on the track's decoding thread, and the deck moves there once it is known.
  struct Case {
    const char* name;
    const char* file;
    LoadOptions options;
    std::uint64_t startFrame;  // reported by the load
    std::optional<std::uint64_t> firstSoundFrame;
    bool pending;
    std::uint64_t settledFrame;  // where the deck stands, and its cue point, once the search ended
    double durationSeconds;
  };
  const std::vector<Case> cases = {
      {"no cue point", "tone.wav", {}, 0, std::nullopt, false, 0, 5},
      {"cue point", "tone.wav", {.cueSeconds = 2.5}, 120000, std::nullopt, false, 120000, 5},
      {"cue point rounded to a frame", "tone.wav", {.cueSeconds = 1.00001}, 48000, std::nullopt, false, 48000, 5},
      {"cue point just inside the end", "tone.wav", {.cueSeconds = 4.99}, 239520, std::nullopt, false, 239520, 5},
      {"cue point at 0", "tone.wav", {.cueSeconds = 0.0}, 0, std::nullopt, false, 0, 5},
      {"cue point below 0", "tone.wav", {.cueSeconds = -3.0}, 0, std::nullopt, false, 0, 5},
      {"cue point at the end", "tone.wav", {.cueSeconds = 5.0}, 0, std::nullopt, false, 0, 5},
      {"cue point past the end", "tone.wav", {.cueSeconds = 7.5}, 0, std::nullopt, false, 0, 5},
      {"cue point not a number", "tone.wav", {.cueSeconds = std::nan("")}, 0, std::nullopt, false, 0, 5},
      {"cue point infinite", "tone.wav", {.cueSeconds = INFINITY}, 0, std::nullopt, false, 0, 5},
      {"first sound in the first chunk", "early.wav", {.findFirstSound = true}, 30001, 30001, false, 30001, 2.625},
      {"first sound at frame 1", "tone.wav", {.findFirstSound = true}, 1, 1, false, 1, 5},
      {"first sound found later", "late.wav", {.findFirstSound = true}, 0, std::nullopt, true, 72001, 3.5},
      {"first sound not asked", "late.wav", {}, 0, std::nullopt, false, 0, 3.5},
      {"a cue point wins over the search", "late.wav", {.cueSeconds = 2.5, .findFirstSound = true}, 120000,
       std::nullopt, false, 120000, 3.5},
      {"a cue point of 0 wins too", "late.wav", {.cueSeconds = 0.0, .findFirstSound = true}, 0, std::nullopt, false,
       0, 3.5},
      {"no sound within the search's reach", "silent_start.wav", {.findFirstSound = true}, 0, std::nullopt, true, 0,
       31},
  };
  write("early.wav", zel::test::concat(zel::test::silence(30000, rate), zel::test::tone(96000, 440, 0.5f, rate)));
  auto core = startedCore();
  ASSERT_TRUE(core);
  api::Core& through = *core;
  for (const Case& c : cases) {
    const DeckId deck = through.addDeck();
    auto loaded = through.loadTrack(deck, file(c.file), c.options);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.error();
    const double startSeconds = static_cast<double>(c.startFrame) / rate;
    EXPECT_DOUBLE_EQ(loaded->startSeconds, startSeconds) << c.name;
    ASSERT_EQ(loaded->firstSoundSeconds.has_value(), c.firstSoundFrame.has_value()) << c.name;
    if (c.firstSoundFrame) {
      EXPECT_DOUBLE_EQ(*loaded->firstSoundSeconds, static_cast<double>(*c.firstSoundFrame) / rate) << c.name;
    }
    EXPECT_EQ(loaded->firstSoundPending, c.pending) << c.name;

    // The deck adopts the track stopped at its start, which is also its cue point. A track held
    // in memory that is wholly decoded has been searched through, and a callback later the deck
    // has taken what the search found.
    api::DeckStatus status;
    ASSERT_TRUE(zel::test::waitForDeck(
        through, deck, [](const api::DeckStatus& s) { return s.loaded && s.loadProgress == 1.0f; }, &status))
        << c.name;
    ASSERT_TRUE(zel::test::send(through, api::VolumeCommand{deck, 0.5f}));
    ASSERT_TRUE(zel::test::waitForDeck(through, deck, [](const api::DeckStatus& s) { return s.volume == 0.5f; },
                                       &status));
    const double settledSeconds = static_cast<double>(c.settledFrame) / rate;
    EXPECT_DOUBLE_EQ(status.position, settledSeconds) << c.name;
    EXPECT_DOUBLE_EQ(status.cue, settledSeconds) << c.name;
    EXPECT_DOUBLE_EQ(status.duration, c.durationSeconds) << c.name;
    EXPECT_FALSE(status.playing) << c.name;
    ASSERT_TRUE(through.removeDeck(deck)) << c.name;
  }
}

// An MP3 without a frame count in its header (constant 32 kbit/s) loads with a length estimated
// from its size; the deck's duration becomes exact once the track's decoding thread has measured
// it, while the deck plays.
TEST_F(LoadTrack, AnMp3sDurationBecomesExactAfterTheLoad) {
  const auto path = file("cbr32.mp3");
  zel::test::writeAudioFile(path, zel::test::musicLike(10 * rate, rate), AudioFileType::mp3,
                            {.mode = zel::test::BitrateMode::constant, .compressionLevel = 1.0});
  auto decoder = decode::openDecoder(path, rate);
  ASSERT_TRUE(decoder) << decoder.error();
  const double exactSeconds = static_cast<double>((*decoder)->length()) / rate;
  auto core = startedCore();
  ASSERT_TRUE(core);
  api::Core& through = *core;
  const DeckId deck = through.addDeck();
  ASSERT_TRUE(through.loadTrack(deck, path, {}));
  ASSERT_TRUE(zel::test::send(through, api::PlayCommand{deck}));
  api::DeckStatus status;
  EXPECT_TRUE(zel::test::waitForDeck(through, deck, [&](const api::DeckStatus& s) {
    return s.playing && s.duration == exactSeconds;
  }, &status)) << status.duration << " s, not " << exactSeconds;
}

TEST_F(LoadTrack, AFileThatCannotBeDecodedLeavesTheDeckAsItWas) {
  auto core = startedCore();
  ASSERT_TRUE(core);
  api::Core& through = *core;
  const DeckId deck = through.addDeck();
  ASSERT_TRUE(through.loadTrack(deck, file("tone.wav"), {.cueSeconds = 2.5}));
  ASSERT_TRUE(zel::test::waitForDeck(through, deck, [](const api::DeckStatus& s) { return s.loaded; }));
  const auto peaksBefore = through.peaks(deck);
  ASSERT_NE(peaksBefore, nullptr);

  std::filesystem::create_directory(file("folder.wav"));
  std::ofstream(file("noise.mp3")) << "not audio at all, only text with an audio name";
  for (const char* name : {"missing.wav", "folder.wav", "noise.mp3"}) {
    auto loaded = through.loadTrack(deck, file(name), {.findFirstSound = true});
    ASSERT_FALSE(loaded) << name;
    EXPECT_THAT(loaded.error(), testing::StartsWith("cannot decode " + file(name).string() + ": ")) << name;
    EXPECT_GT(loaded.error().size(), ("cannot decode " + file(name).string() + ": ").size()) << name;
    EXPECT_EQ(through.peaks(deck), peaksBefore) << name;
  }

  // Once a later command has come through, the deck still holds the first track, cued at 2.5 s.
  ASSERT_TRUE(zel::test::send(through, api::VolumeCommand{deck, 0.5f}));
  api::DeckStatus status;
  ASSERT_TRUE(zel::test::waitForDeck(through, deck, [](const api::DeckStatus& s) { return s.volume == 0.5f; }, &status));
  EXPECT_TRUE(status.loaded);
  EXPECT_DOUBLE_EQ(status.duration, 5.0);
  EXPECT_DOUBLE_EQ(status.position, 2.5);
  EXPECT_DOUBLE_EQ(status.cue, 2.5);
}

TEST_F(LoadTrack, EachDeckHandsOutThePeaksOfItsTrackAndAStreamHasNone) {
  write("short.wav", zel::test::tone(2 * rate + 100, 440, 0.5f, rate));
  auto core = startedCore(3);  // tracks up to 3 s are held in memory
  ASSERT_TRUE(core);
  api::Core& through = *core;
  const DeckId first = through.addDeck();
  const DeckId second = through.addDeck();

  ASSERT_TRUE(through.loadTrack(first, file("short.wav"), {}));
  ASSERT_TRUE(through.loadTrack(second, file("tone.wav"), {}));  // 5 s: streamed
  const auto shortPeaks = through.peaks(first);
  ASSERT_NE(shortPeaks, nullptr);
  EXPECT_EQ(shortPeaks->entryCount(), (2u * rate + 100 + 255) / 256);
  EXPECT_EQ(through.peaks(second), nullptr);
  api::DeckStatus status;
  ASSERT_TRUE(zel::test::waitForDeck(through, second, [](const api::DeckStatus& s) { return s.loaded; }, &status));
  EXPECT_FALSE(status.inMemory);
  ASSERT_TRUE(zel::test::waitForDeck(through, first, [](const api::DeckStatus& s) { return s.loaded; }, &status));
  EXPECT_TRUE(status.inMemory);

  // A new track replaces the deck's peaks, a streamed one with none.
  ASSERT_TRUE(through.loadTrack(second, file("short.wav"), {}));
  const auto secondPeaks = through.peaks(second);
  ASSERT_NE(secondPeaks, nullptr);
  EXPECT_NE(secondPeaks, shortPeaks);
  ASSERT_TRUE(through.loadTrack(first, file("tone.wav"), {}));
  EXPECT_EQ(through.peaks(first), nullptr);
  // Once a callback has passed, the next deck change frees the replaced track, and nothing but
  // this test holds its peaks any more.
  ASSERT_TRUE(zel::test::send(through, api::VolumeCommand{first, 0.25f}));
  ASSERT_TRUE(zel::test::waitForDeck(through, first, [](const api::DeckStatus& s) { return s.volume == 0.25f; }));
  through.addDeck();
  EXPECT_EQ(shortPeaks.use_count(), 1);

  ASSERT_TRUE(through.removeDeck(second));
  EXPECT_EQ(through.peaks(second), nullptr);
  EXPECT_EQ(through.peaks(DeckId{9}), nullptr);
}

}  // namespace
}  // namespace zel::core::runtime
