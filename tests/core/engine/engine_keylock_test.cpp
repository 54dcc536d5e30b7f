// High-quality keylock through the engine, which spreads the stretchers' steps over callbacks:
// the decks sound as they would alone, and a seek plays the track from where it was sought.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/decode/track_source.h"
#include "core/engine/engine.h"
#include "tests/core/decode/decode_helpers.h"
#include "tests/core/engine/test_source.h"
#include "tests/core/engine/tone_source.h"
#include "tests/core/engine/track_files.h"
#include "tests/support/eventually.h"

namespace zel::core::engine::test {
namespace {

using api::DeckId;

constexpr std::uint32_t rate = 48000;
constexpr std::uint64_t blockFrames = 128;

EngineConfig keylockedConfig() {
  return {.sampleRate = rate, .blockFrames = blockFrames, .channels = 2, .keylock = api::KeylockEngine::high};
}

double secondsOf(std::uint64_t frame) { return static_cast<double>(frame) / rate; }

struct Keylocked {
  Keylocked() : engine(keylockedConfig()), ring(engine.createCommandRing()) {}

  DeckId deckWith(const Tone& tone, float pitch) {
    const DeckId id = engine.addDeck();
    engine.setDeckSource(id, std::make_unique<ToneSource>(tone));
    send(api::PitchCommand{id, pitch});
    send(api::KeylockCommand{id, true});
    return id;
  }
  void send(const api::EngineCommand& command) { ASSERT_TRUE(ring->push(command)); }
  // One callback of a block; returns its interleaved stereo output.
  std::vector<float> callback() {
    std::vector<float> out(2 * blockFrames);
    engine.process(out);
    return out;
  }
  double positionFrames(DeckId id) { return engine.deckStatus(id)->read().position * rate; }

  Engine engine;
  api::CommandRing* ring;
};

// At pitch 0 the stretcher plays the track nearly unchanged, so after a seek every frame must be
// close to the track's own frame from the sought one on: through the bridge (exactly the track),
// the crossfade and the stretcher's output. A deck sought while stopped is ready when it starts.
TEST(EngineKeylock, AfterASeekADeckPlaysTheTrackFromThere) {
  struct Case {
    const char* name;
    bool playingWhenSought;
  };
  const Tone tone{.frames = 4 * rate, .leftHz = 440, .rightHz = 330};
  const std::uint64_t target = 100000;
  for (const Case c : {Case{"sought while playing", true}, Case{"sought while stopped", false}}) {
    SCOPED_TRACE(c.name);
    Keylocked k;
    const DeckId deck = k.deckWith(tone, 0);
    k.send(api::SeekCommand{deck, secondsOf(20000)});
    if (c.playingWhenSought) k.send(api::PlayCommand{deck});
    for (int i = 0; i < 40; ++i) k.callback();
    k.send(api::SeekCommand{deck, secondsOf(target)});
    if (!c.playingWhenSought) {
      for (int i = 0; i < 20; ++i) EXPECT_EQ(k.callback(), std::vector<float>(2 * blockFrames));
      k.send(api::PlayCommand{deck});
    }

    ToneSource track(tone);
    track.seek(target);
    std::vector<float> expected(2 * blockFrames);
    float worst = 0;
    for (std::uint64_t call = 0; call < 80; ++call) {
      const std::vector<float> out = k.callback();
      ASSERT_EQ(track.read(expected), blockFrames);
      // A start from the stopped deck fades in; a seek while playing goes on at full level.
      if (!c.playingWhenSought)
        for (std::uint64_t f = 0; f < blockFrames; ++f)
          for (std::uint64_t ch = 0; ch < 2; ++ch)
            expected[2 * f + ch] = fadedIn(expected[2 * f + ch], call * blockFrames + f);
      if (call == 0 && c.playingWhenSought) {
        EXPECT_EQ(out, expected) << "the first callback after the seek plays the track itself";
      }
      for (std::size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::fabs(out[i] - expected[i]));
      ASSERT_NEAR(k.positionFrames(deck), static_cast<double>(target + (call + 1) * blockFrames), 1e-6);
    }
    EXPECT_LT(worst, 0.02f) << "every frame is the track's own, within the stretcher's error";
  }
}

// Four decks get their tracks, keylock and play in the same callback, and later all seek in the
// same callback: their steps then compete for the same callbacks, but once each deck's bridge
// has handed over, the mix is exactly the sum of the four decks played each on its own.
TEST(EngineKeylock, DecksStartedAndSoughtTogetherSoundAsEachAlone) {
  const std::vector<Tone> tones = {
      {.frames = 6 * rate, .leftHz = 440, .rightHz = 330, .amplitude = 0.1f},
      {.frames = 6 * rate, .leftHz = 523, .rightHz = 392, .amplitude = 0.1f},
      {.frames = 6 * rate, .leftHz = 262, .rightHz = 196, .amplitude = 0.1f},
      {.frames = 6 * rate, .leftHz = 349, .rightHz = 294, .amplitude = 0.1f},
  };
  constexpr int segmentCallbacks = 150;  // between two seeks
  constexpr int settledAfter = 60;       // callbacks after a seek by which every bridge is over
  const auto play = [&](Keylocked& k, const std::vector<std::size_t>& which) {
    std::vector<DeckId> ids;
    for (const std::size_t t : which) {
      ids.push_back(k.deckWith(tones[t], 3));
      k.send(api::PlayCommand{ids.back()});
    }
    std::vector<float> output;
    for (int segment = 0; segment < 3; ++segment) {
      if (segment > 0)
        for (std::size_t d = 0; d < ids.size(); ++d)
          k.send(api::SeekCommand{ids[d], 0.5 * segment + 0.13 * static_cast<double>(which[d])});
      for (int i = 0; i < segmentCallbacks; ++i) {
        const std::vector<float> out = k.callback();
        output.insert(output.end(), out.begin(), out.end());
      }
    }
    return output;
  };

  Keylocked together;
  const std::vector<float> mix = play(together, {0, 1, 2, 3});
  std::vector<float> sum(mix.size(), 0.0f);
  for (std::size_t t = 0; t < tones.size(); ++t) {
    Keylocked alone;
    const std::vector<float> out = play(alone, {t});
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += out[i];
  }
  for (int segment = 0; segment < 3; ++segment) {
    for (int call = settledAfter; call < segmentCallbacks; ++call) {
      const std::size_t first = static_cast<std::size_t>(segment * segmentCallbacks + call) * 2 * blockFrames;
      for (std::size_t i = first; i < first + 2 * blockFrames; ++i)
        ASSERT_EQ(mix[i], sum[i]) << "segment " << segment << ", callback " << call << ", sample " << i - first;
    }
  }
}

// A stopped deck with keylock gets its stretcher ready by reading the track ahead, and switching
// keylock on puts the deck's readers back where it stands. While a streamed track still searches
// for its first sound, neither may touch it: the stream takes a read or a seek for the deck
// playing and ends the search without the sound. The search is held beyond the stream's pre-fill
// until the deck has adopted the track, with keylock switched on before the track or after it,
// and has rendered for a while.
TEST(EngineKeylock, AKeylockedDeckStillMovesToAStreamedTracksFirstSound) {
  zel::test::TempDir dir;
  constexpr std::uint64_t silentFrames = 240000;
  const zel::test::TestAudio late =
      zel::test::concat(zel::test::silence(silentFrames, rate), zel::test::tone(rate, 440, 0.5f, rate));
  const std::filesystem::path path = writeTrack(dir, "late", late, zel::test::AudioFileType::wav);
  // A tone starts at phase 0, so its first audible frame is the one after its first.
  const double firstSound = secondsOf(silentFrames + 1);
  const decode::SourceOptions streamed{.sampleRate = rate, .maxMemoryFrames = 0, .streamRingFrames = rate};
  for (const bool keylockFirst : {true, false}) {
    SCOPED_TRACE(keylockFirst ? "keylock before the track" : "keylock after the track");
    Keylocked k;
    const DeckId deck = k.engine.addDeck();
    if (keylockFirst) {
      k.send(api::KeylockCommand{deck, true});
      k.callback();
      ASSERT_TRUE(k.engine.deckStatus(deck)->read().keylock);
    }
    auto gated = std::make_unique<decode::testing::GatedDecoder>(decode::testing::openOrFail(path, rate));
    decode::testing::GatedDecoder& gate = *gated;
    gate.setFrameBudget(silentFrames - rate);  // past the pre-fill, short of the sound
    auto source = decode::makeTrackSource(std::move(gated), streamed, decode::FirstSound::search);
    ASSERT_TRUE(source) << source.error();
    ASSERT_TRUE(gate.waitUntilHeld());
    ASSERT_EQ((*source)->startSearch.load(), api::StartSearch::running);
    ASSERT_TRUE(k.engine.setDeckSource(deck, std::move(*source)));
    for (int i = 0; i < 20; ++i) k.callback();
    if (!keylockFirst) k.send(api::KeylockCommand{deck, true});
    for (int i = 0; i < 20; ++i) k.callback();
    EXPECT_TRUE(k.engine.deckStatus(deck)->read().keylock);  // the gate must open before any return

    gate.release();
    api::DeckStatus status;
    EXPECT_TRUE(zel::test::eventually([&] {
      k.callback();
      status = k.engine.deckStatus(deck)->read();
      return status.position == firstSound && status.cue == firstSound;
    }, std::chrono::seconds(20)))
        << "the deck stands at " << status.position << " s, cued at " << status.cue << " s";
    EXPECT_FALSE(status.playing);
  }
}

}  // namespace
}  // namespace zel::core::engine::test
