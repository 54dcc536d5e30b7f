// Decks playing real tracks, held in memory and streamed, decoded from files written here.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/engine/deck_slot.h"
#include "core/engine/time_stretcher.h"
#include "tests/core/engine/test_source.h"
#include "tests/core/engine/track_files.h"

namespace zel::core::engine::test {
namespace {

// Drives a DeckSlot by hand, one 256-frame chunk at a time on the test's own thread, and compares
// what comes out with the tone that was written to the file. DeckTrack writes that file before
// each test, and TrackDeck opens a slot on it. A streamed track gives silence until its filler
// thread has sought, so tests on streams call back repeatedly, with short pauses, until sound
// arrives. The keylock tests run once for each real stretcher and judge position, loudness and
// length instead of single samples.
constexpr std::uint64_t trackFrames = 2 * trackRate;

struct TrackDeck {
  explicit TrackDeck(std::unique_ptr<api::AudioSource> track,
                     std::unique_ptr<TimeStretcher> stretcher = std::make_unique<TestStretcher>())
      : source(std::move(track)), slot(api::DeckId{1}, 240, trackRate, std::move(stretcher)) {
    // The slot gets a plain pointer; ownership stays with `source`.
    slot.adoptPendingSource(source.get());
  }

  // Renders one chunk of 256 frames, as one callback would, after a pause of `wait` that lets a
  // loader or filler thread work as it does between real callbacks.
  std::vector<float> callback(std::chrono::microseconds wait = std::chrono::microseconds(0)) {
    if (wait.count() > 0) std::this_thread::sleep_for(wait);
    std::vector<float> out(2 * 256);
    slot.render(out);
    return out;
  }

  // Declared before the slot, so it is destroyed after it and the slot's pointer never outlives
  // the track.
  std::unique_ptr<api::AudioSource> source;
  DeckSlot slot;
};

// Compares with exact zero, so even the faintest fade-in counts as sound; an empty buffer is
// silent.
bool silent(const std::vector<float>& samples) {
  for (const float s : samples)
    if (s != 0) return false;
  return true;
}

class DeckTrack : public ::testing::Test {
 protected:
  void SetUp() override {
    // Float samples avoid rounding to integer steps, about 3e-5 at 16 bits, which would break the
    // 1e-6 tolerances below.
    audio = zel::test::tone(trackFrames, 441, 0.5f, trackRate);
    path = writeTrack(dir, "tone", audio, zel::test::AudioFileType::wavFloat);
  }
  // Reads the first channel of the interleaved pair; `frame` must be below trackFrames, as nothing
  // checks it.
  float sampleAt(std::uint64_t frame) const { return audio.samples[2 * frame]; }

  zel::test::TempDir dir;
  zel::test::TestAudio audio;
  std::filesystem::path path;
};

TEST_F(DeckTrack, AStoppedStreamedDeckPointedSomewhereIsHeard) {
  TrackDeck deck(openTrack(path, true));
  deck.slot.previewSeek(24000, true);
  // The stream answers the first reads after each seek with nothing, until its filler has sought.
  int heardChunks = 0;
  bool checked = false;
  // Silent chunks use up tries but not the count of five; the limit turns a stream that never
  // sounds into a failure instead of a hang.
  for (int i = 0; i < 4000 && heardChunks < 5; ++i) {
    const std::vector<float> out = deck.callback(std::chrono::microseconds(500));
    if (silent(out)) continue;
    ++heardChunks;
    if (checked) continue;
    // The first frames heard are the grain's start, fading in from silence over 192 frames.
    checked = true;
    // The fade's gain is 0/192 on frame 0, so sound is expected just after it; `first + 1 < 256`
    // keeps the index inside the chunk.
    std::size_t first = 0;
    while (out[2 * first] == 0 && first + 1 < 256) ++first;
    EXPECT_LE(first, 2u) << "a pass starts at its beginning";
  }
  EXPECT_GE(heardChunks, 5) << "the preview loop of a streamed track is heard";
  EXPECT_EQ(deck.slot.state(), PlayState::previewLoop);
  deck.slot.play();
  std::vector<float> played;
  // The condition itself renders into `played`, so the loop ends holding the first chunk with
  // sound.
  for (int i = 0; i < 4000 && silent(played = deck.callback(std::chrono::microseconds(500))); ++i) {
  }
  EXPECT_NEAR(played[0], fadedIn(sampleAt(24000), 0), 1e-6)
      << "play starts where the loop was pointed";
}

TEST_F(DeckTrack, PreviewOnAMemoryTrackPlaysTheFileUnderTheGrain) {
  TrackDeck deck(openTrack(path, false));
  deck.slot.previewSeek(30000, true);
  std::vector<float> out;
  // 24 chunks are 6144 frames, enough for two whole passes of 2880.
  for (int i = 0; i < 24; ++i) {
    const std::vector<float> chunk = deck.callback();
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  for (std::uint64_t p = 0; p < 2880; ++p) {
    // The smallest of full level, fade-out and fade-in: frame 96 has gain 0.5, frames 192 to 2688
    // have 1, and frame 2879 has 1/192.
    const float gain = std::min({1.0f, static_cast<float>(2880 - p) / 192.0f, static_cast<float>(p) / 192.0f});
    ASSERT_NEAR(out[2 * p], sampleAt(30000 + p) * gain, 1e-6) << p;
  }
  // Frame 200 of the second pass is beyond the 192-frame fade-in, so it is compared at full level.
  EXPECT_NEAR(out[2 * 2880 + 2 * 200], sampleAt(30200), 1e-6) << "the second pass repeats the first";
}

TEST_F(DeckTrack, PlaysAMemoryTrackToItsEndAndStops) {
  for (const bool streamed : {false, true}) {
    TrackDeck deck(openTrack(path, streamed));
    ASSERT_EQ(deck.slot.sourceLength(), trackFrames);
    deck.slot.seek(trackFrames - 1000);
    deck.slot.play();
    std::vector<float> all;
    // The last 1000 frames take four chunks, the fourth only partly filled; further tries are
    // there for the stream's gap.
    for (int i = 0; i < 2000 && deck.slot.state() == PlayState::playing; ++i) {
      const std::vector<float> chunk = deck.callback(std::chrono::microseconds(300));
      all.insert(all.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(deck.slot.state(), PlayState::stopped) << streamed;
    EXPECT_EQ(deck.slot.position(), static_cast<double>(trackFrames)) << streamed;
    // Whatever gap the stream's seek left, the frames that came are the file's last 1000, in order.
    std::size_t first = 0;
    while (first < all.size() / 2 && all[2 * first] == 0 && all[2 * first + 1] == 0) ++first;
    for (std::uint64_t i = 0; i < 1000; ++i)
      ASSERT_NEAR(all[2 * (first + i)], fadedIn(sampleAt(trackFrames - 1000 + i), i), 1e-6)
          << i << (streamed ? " streamed" : "");
    // Playing again at the end gives silence and falls back to stopped within one callback.
    deck.slot.play();
    EXPECT_TRUE(silent(deck.callback()));
    EXPECT_EQ(deck.slot.state(), PlayState::stopped);
  }
}

TEST_F(DeckTrack, ScratchesAMemoryTrackButNotAStream) {
  TrackDeck memory(openTrack(path, false));
  memory.slot.seek(20000);
  memory.slot.play();
  memory.callback();
  memory.slot.scratch(1, true);
  const std::vector<float> out = memory.callback();
  // One callback has moved the deck from 20000 to 20256, and scratching at speed 1 goes on from
  // there at normal speed.
  for (std::uint64_t i = 0; i < 256; ++i) ASSERT_NEAR(out[2 * i], sampleAt(20256 + i), 1e-4) << i;
  memory.slot.scratch(0, false);
  EXPECT_EQ(memory.slot.state(), PlayState::playing);

  TrackDeck stream(openTrack(path, true));
  stream.slot.scratch(1, true);
  EXPECT_EQ(stream.slot.state(), PlayState::stopped);
}

TEST_F(DeckTrack, SeekingAPlayingStreamKeepsPlayingThroughTheGap) {
  TrackDeck deck(openTrack(path, true));
  deck.slot.play();
  deck.callback();
  deck.slot.seek(60000);
  // Until the filler has sought, the stream has nothing to give; the deck plays on through it.
  std::vector<float> out;
  for (int i = 0; i < 4000 && silent(out = deck.callback(std::chrono::microseconds(500))); ++i) {
  }
  // No fade-in is expected here, unlike a start from stopped: the deck was playing all along.
  EXPECT_NEAR(out[0], sampleAt(60000), 1e-6) << "then plays from the new place";
  EXPECT_EQ(deck.slot.state(), PlayState::playing);
}

// ---- keylock on both real stretchers -----------------------------------------------------------

class DeckKeylock : public DeckTrack, public ::testing::WithParamInterface<api::KeylockEngine> {
 protected:
  // The returned deck is built directly in the caller's variable, so DeckSlot need not be movable.
  TrackDeck keylockDeck() { return TrackDeck(openTrack(path, false), makeTimeStretcher(GetParam(), trackRate)); }
};

INSTANTIATE_TEST_SUITE_P(Engines, DeckKeylock, ::testing::Values(api::KeylockEngine::standard, api::KeylockEngine::high),
                         [](const auto& info) { return info.param == api::KeylockEngine::high ? "high" : "standard"; });

// Takes both channels together; a sine of amplitude 0.5 gives about 0.354, hence the 0.3 threshold
// below. An empty buffer would give NaN.
double rms(const std::vector<float>& samples) {
  double sum = 0;
  for (const float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST_P(DeckKeylock, SwitchingKeylockWhilePlayingContinuesFromTheSamePlace) {
  TrackDeck deck = keylockDeck();
  deck.slot.setPitch(5);
  deck.slot.seek(10000);
  deck.slot.play();
  for (int i = 0; i < 40; ++i) deck.callback();
  for (const bool on : {true, false, true}) {
    const double before = deck.slot.position();
    deck.slot.setKeylock(on);
    // Read before any further callback, so the switch alone must leave the position in place.
    EXPECT_NEAR(deck.slot.position(), before, 0.5) << "no jump when keylock turns " << (on ? "on" : "off");
    double loudest = 0;
    // Keeps the loudest chunk, so a quieter one around the switch does not fail the test.
    for (int i = 0; i < 40; ++i) loudest = std::max(loudest, rms(deck.callback()));
    EXPECT_GT(loudest, 0.3) << "the tone plays on";
    // 40 chunks of 256 frames at a rate of 1.05: the stretchers count what they still hold.
    EXPECT_NEAR(deck.slot.position(), before + 40 * 256 * 1.05, 0.01) << (on ? "on" : "off");
    EXPECT_EQ(deck.slot.state(), PlayState::playing);
  }
}

TEST_P(DeckKeylock, AKeylockedTrackEndsAndTheDeckStopsThere) {
  TrackDeck deck = keylockDeck();
  deck.slot.setKeylock(true);
  deck.slot.setPitch(-4);
  deck.slot.seek(trackFrames - 12000);
  deck.slot.play();
  std::uint64_t heard = 0;
  // At pitch -4 the remaining 12000 frames last 12000 / 0.96 = 12500 output frames, about 49
  // callbacks, well under the limit.
  for (int i = 0; i < 400 && deck.slot.state() == PlayState::playing; ++i) {
    const std::vector<float> out = deck.callback(std::chrono::microseconds(200));
    // Frames where the tone crosses exact zero are not counted; the 2% tolerance, 250 frames,
    // leaves room for them.
    for (std::size_t f = 0; f < out.size() / 2; ++f) heard += out[2 * f] != 0 ? 1 : 0;
  }
  EXPECT_EQ(deck.slot.state(), PlayState::stopped);
  EXPECT_NEAR(deck.slot.position(), static_cast<double>(trackFrames), 3) << "stopped at the end";
  EXPECT_NEAR(static_cast<double>(heard), 12000 / 0.96, 0.02 * 12000 / 0.96) << "the whole rest came out";
  deck.slot.play();
  EXPECT_TRUE(silent(deck.callback()));
  EXPECT_EQ(deck.slot.state(), PlayState::stopped);
}

}  // namespace
}  // namespace zel::core::engine::test
