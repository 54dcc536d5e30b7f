/*
 * Drives the engine the way a host does: decks, sources and ring commands are set up between
 * callbacks, one callback runs, and the published status, the output samples or the test doubles'
 * counters are checked. Commands and new sources reach the status only through a callback, so a
 * check that follows a send needs a run in between, and run(0) is enough when no audio is wanted.
 * Retired objects need a callback to start and then a collectGarbage() call before they are
 * destroyed. Positions and durations are in seconds at 48000 frames each, so a source of 96000
 * frames lasts 2.0. The last section builds its own Engine around a stretcher that only counts its
 * work.
 */
#include "core/engine/engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "tests/core/engine/engine_fixture.h"
#include "tests/core/engine/test_source.h"

// Sections: chunks and publication; sources and retirement; commands; channels and the mixer;
// stretcher steps.

namespace zel::core::engine::test {
namespace {

using api::DeckId;

// ---- chunks and publication --------------------------------------------------------------------

TEST(Engine, RendersALongCallbackInChunksOfTheBlockSize) {
  struct Case {
    std::uint64_t blockFrames;
    std::uint64_t callbackFrames;
    std::vector<std::uint64_t> chunks;
  };
  // The last chunk takes whatever is left: 600 frames at a block of 256 make 256 + 256 and then
  // 88, while at 128 four full chunks cover 512 and the same 88 remain.
  const std::vector<Case> cases = {
      {256, 600, {256, 256, 88}},
      {256, 256, {256}},
      {256, 255, {255}},
      {128, 600, {128, 128, 128, 128, 88}},
      {256, 1, {1}},
      {0, 3, {1, 1, 1}},  // a block size of 0 is taken as 1
  };
  for (const Case& c : cases) {
    for (const std::uint64_t channels : {2u, 4u}) {
      EngineFixture f(testConfig(channels, c.blockFrames));
      const DeckId deck = f.playingDeck(constantSamples(10000, 0.25f));
      f.run(240);  // past the start's fade-in
      f.send(api::KeylockCommand{deck, true});  // renders through the stretcher, which records its calls
      // Applies the keylock command without rendering a frame, so that the call count read next is
      // the baseline for the long callback alone.
      f.run(0);
      const std::uint64_t before = f.stretchers[0]->calls;
      const std::vector<float>& out = f.run(c.callbackFrames);
      const TestStretcher& s = *f.stretchers[0];
      ASSERT_EQ(s.calls - before, c.chunks.size()) << c.callbackFrames << " frames";
      for (std::size_t i = 0; i < c.chunks.size(); ++i)
        EXPECT_EQ(s.callFrames[before + i], c.chunks[i]) << c.callbackFrames << " frames, chunk " << i;
      // The source is constant, so a chunk written at the wrong offset, or left out, would show as
      // a frame that is not 0.25.
      for (std::uint64_t i = 0; i < c.callbackFrames; ++i) {
        ASSERT_FLOAT_EQ(out[i * channels], 0.25f) << "every frame of every chunk, frame " << i;
        ASSERT_FLOAT_EQ(out[i * channels + 1], 0.25f) << i;
      }
    }
  }
}

// A callback without frames renders no chunk, yet it must still take the commands and publish both
// the deck's and the mixer's status. Other tests rely on this when they call run(0) to apply a
// command.
TEST(Engine, AZeroFrameCallbackStillPublishes) {
  EngineFixture f;
  const DeckId deck = f.engine.addDeck();
  EXPECT_EQ(f.status(deck).volume, 1.0f) << "the default before any callback";
  f.send(api::VolumeCommand{deck, 0.25f});
  f.send(api::CrossfaderCommand{0.5f});
  f.run(0);
  EXPECT_EQ(f.status(deck).volume, 0.25f);
  EXPECT_EQ(f.mixer().crossfader, 0.5f);
}

TEST(Engine, NewDecksAndTheMixerStartFromTheirDefaults) {
  EngineFixture f;
  const DeckId first = f.engine.addDeck();
  const DeckId second = f.engine.addDeck();
  EXPECT_EQ(first, DeckId{1});
  EXPECT_EQ(second, DeckId{2});
  // The second round reads the status published by the 128-frame callback at the end of the first,
  // so the initial status and the first published one must agree.
  for (int round = 0; round < 2; ++round) {  // before and after a callback
    const api::DeckStatus& s = f.status(second);
    EXPECT_EQ(s.deck, second);
    EXPECT_FALSE(s.loaded);
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(s.position, 0.0);
    EXPECT_EQ(s.duration, 0.0);
    EXPECT_EQ(s.loadProgress, 1.0f);
    EXPECT_EQ(s.cueLevel, 1.0f);
    EXPECT_EQ(s.crossfaderAssign, api::CrossfaderSide::none);
    EXPECT_FALSE(s.headphoneCue);
    const api::MixerStatus& m = f.mixer();
    EXPECT_EQ(m.masterVolume, 1.0f);
    EXPECT_EQ(m.limiterGain, 1.0f);
    EXPECT_EQ(m.headphoneVolume, 1.0f);
    EXPECT_FALSE(m.fourChannelOutput);
    f.run(128);
  }
}

// ---- sources and retirement --------------------------------------------------------------------

TEST(Engine, TwoSourcesBetweenCallbacksLeaveTheSecond) {
  EngineFixture f;
  const DeckId deck = f.engine.addDeck();
  std::atomic<int> destroyed{0};
  EXPECT_TRUE(f.engine.setDeckSource(deck, std::make_unique<TestSource>(rampSamples(48000), TestSource::Options{}, &destroyed)));
  EXPECT_TRUE(f.engine.setDeckSource(deck, std::make_unique<TestSource>(rampSamples(96000), TestSource::Options{}, &destroyed)));
  f.engine.collectGarbage();
  EXPECT_EQ(destroyed, 0) << "the first is freed only after a callback has started";
  f.run(64);
  EXPECT_EQ(f.status(deck).duration, 2.0) << "the second was adopted";
  // A callback has now run since the first source was replaced, so exactly one of the two may go;
  // the adopted one must survive, as the next callback still reads it.
  f.engine.collectGarbage();
  EXPECT_EQ(destroyed, 1);
  f.run(64);
  EXPECT_EQ(f.status(deck).duration, 2.0);
}

TEST(Engine, TheStatusNamesTheSourceFromTheCallbackThatAdoptsIt) {
  EngineFixture f;
  const DeckId a = f.engine.addDeck();
  const DeckId b = f.engine.addDeck();
  f.run(64);
  EXPECT_EQ(f.status(a).sourceSerial, 0u) << "no source";
  // The serial is returned when the source is handed over, before any callback, so a caller can
  // hold it and wait until the status shows the same value.
  const auto first = f.engine.setDeckSource(a, std::make_unique<TestSource>(rampSamples(1000)));
  const auto second = f.engine.setDeckSource(b, std::make_unique<TestSource>(rampSamples(1000)));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second) << "a serial names one source among every deck's";
  EXPECT_EQ(f.status(a).sourceSerial, 0u) << "not adopted before a callback";
  f.run(64);
  EXPECT_EQ(f.status(a).sourceSerial, *first);
  EXPECT_EQ(f.status(b).sourceSerial, *second);
  const auto third = f.engine.setDeckSource(a, std::make_unique<TestSource>(rampSamples(1000)));
  ASSERT_TRUE(third);
  // Serials grow across all decks: the third source, on deck a, is numbered above the second, on
  // deck b, and leaves b's serial as it was.
  EXPECT_GT(*third, *second);
  f.run(64);
  EXPECT_EQ(f.status(a).sourceSerial, *third);
  EXPECT_EQ(f.status(b).sourceSerial, *second);
}

// Removal has two halves. The deck vanishes from the control side at once, with a null status and
// a second removal refused, but its memory stays until another callback has run and the garbage is
// collected.
TEST(Engine, ARemovedDeckIsFreedOnlyAfterTheNextCallback) {
  EngineFixture f;
  std::atomic<int> destroyed{0};
  const DeckId deck = f.engine.addDeck();
  f.engine.setDeckSource(deck, std::make_unique<TestSource>(rampSamples(1000), TestSource::Options{}, &destroyed));
  f.send(api::PlayCommand{deck});
  f.run(128);
  EXPECT_TRUE(f.engine.removeDeck(deck));
  EXPECT_EQ(f.engine.deckStatus(deck), nullptr);
  EXPECT_FALSE(f.engine.removeDeck(deck));
  f.engine.collectGarbage();
  EXPECT_EQ(destroyed, 0) << "the last callback may still be rendering it";
  f.run(128);
  f.engine.collectGarbage();
  EXPECT_EQ(destroyed, 1) << "freed with its source";
  EXPECT_EQ(f.engine.addDeck(), DeckId{2}) << "ids are never reused";
}

// With no deck to take it, the source is destroyed within the failed call, without waiting for a
// callback or collectGarbage(). Status lookups for an unknown id and for DeckId::none both give
// null.
TEST(Engine, ASourceForAnUnknownDeckIsDestroyedAtOnce) {
  EngineFixture f;
  std::atomic<int> destroyed{0};
  EXPECT_FALSE(f.engine.setDeckSource(DeckId{5}, std::make_unique<TestSource>(rampSamples(10), TestSource::Options{}, &destroyed)));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(f.engine.deckStatus(DeckId{5}), nullptr);
  EXPECT_EQ(f.engine.deckStatus(DeckId::none), nullptr);
}

// Adopting a source stops the deck and puts both position and cue at the new source's start frame:
// 24000 frames are 0.5 seconds. The position is compared exactly, so the 256 frames of that
// callback must not advance the new track.
TEST(Engine, LoadingATrackStopsThePlayingDeckAtItsStartFrame) {
  EngineFixture f;
  const DeckId deck = f.playingDeck(rampSamples(96000));
  f.run(256);
  EXPECT_TRUE(f.status(deck).playing);
  auto next = std::make_unique<TestSource>(rampSamples(96000));
  next->startFrame = 24000;
  f.engine.setDeckSource(deck, std::move(next));
  f.run(256);
  EXPECT_FALSE(f.status(deck).playing);
  EXPECT_EQ(f.status(deck).position, 0.5);
  EXPECT_EQ(f.status(deck).cue, 0.5);
  EXPECT_EQ(f.status(deck).cueRevision, 0u);
}

// ---- commands ----------------------------------------------------------------------------------

TEST(Engine, AppliesAtMost256CommandsOfARingPerCallback) {
  EngineFixture f;
  const DeckId deck = f.engine.addDeck();
  auto source = std::make_unique<TestSource>(rampSamples(1000));
  // Every seek the deck makes queues another: without a limit the callback would never end.
  api::CommandRing* ring = f.ring;
  // Runs inside the callback, while the engine is still emptying this same ring.
  source->onSeek = [ring, deck] { ring->push(api::SeekCommand{deck, 0.001}); };
  f.engine.setDeckSource(deck, std::move(source));
  f.send(api::SeekCommand{deck, 0.001});
  f.run(16);
  // The first seek and the 256 pushed by the seeks applied make 257 written, of which 256 are
  // taken. The one left over is carried to the next callback, where the chain goes on for another
  // 256, to 512 in all.
  EXPECT_EQ(f.ring->taken(), 256u);
  EXPECT_EQ(f.ring->written(), 257u);
  f.run(16);
  EXPECT_EQ(f.ring->taken(), 512u);
}

// Both rings set the same volume, so the one applied last decides the result: 0.75 shows that the
// fixture's ring was emptied before the one created after it.
TEST(Engine, AppliesTheCommandsOfEveryRingInCreationOrder) {
  EngineFixture f;
  const DeckId deck = f.engine.addDeck();
  api::CommandRing* second = f.engine.createCommandRing();
  f.send(api::VolumeCommand{deck, 0.25f});
  ASSERT_TRUE(second->push(api::VolumeCommand{deck, 0.75f}));
  f.run(16);
  EXPECT_EQ(f.status(deck).volume, 0.75f);
}

TEST(Engine, DropsCommandsForDeckZeroAndForRemovedDecks) {
  EngineFixture f;
  const DeckId kept = f.engine.addDeck();
  const DeckId removed = f.engine.addDeck();
  f.engine.removeDeck(removed);
  // Three ids without a deck: the reserved zero, one whose deck was removed and one never given
  // out. Commands for them must not fall through to the deck that remains, which keeps its
  // defaults.
  for (const DeckId id : {DeckId::none, removed, DeckId{9}}) {
    f.send(api::VolumeCommand{id, 0});
    f.send(api::CrossfaderAssignCommand{id, api::CrossfaderSide::b});
    f.send(api::PlayCommand{id});
  }
  f.run(16);
  EXPECT_EQ(f.status(kept).volume, 1.0f);
  EXPECT_EQ(f.status(kept).crossfaderAssign, api::CrossfaderSide::none);
}

TEST(Engine, SeeksTurnSecondsIntoFramesWithNegativeTimesAtZero) {
  struct Case {
    double seconds;
    double position;  // seconds
  };
  // 60 seconds lies past the end of the two-second source and is held at 2; NaN counts as 0, like
  // a negative time.
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{0.5, 0.5}, Case{1.25, 1.25}, Case{60, 2}, Case{NAN, 0}}) {
    EngineFixture f;
    const DeckId deck = f.engine.addDeck();
    f.engine.setDeckSource(deck, std::make_unique<TestSource>(rampSamples(96000)));
    f.run(0);
    // Moves the deck away from 0 first, so that the cases expecting 0 prove the second seek was
    // applied. Both commands are taken in the same callback, in the order sent.
    f.send(api::SeekCommand{deck, 1});
    f.send(api::SeekCommand{deck, c.seconds});
    f.run(0);
    EXPECT_EQ(f.status(deck).position, c.position) << c.seconds;
    // The same conversion must hold for preview seeks, with the flag in either state; the first
    // one again moves the deck to 1 second.
    f.send(api::PreviewSeekCommand{deck, 1, false});
    f.send(api::PreviewSeekCommand{deck, c.seconds, true});
    f.run(0);
    EXPECT_EQ(f.status(deck).position, c.position) << "preview " << c.seconds;
  }
}

TEST(Engine, StoresAndClampsEveryLevelAsTheStatusShows) {
  EngineFixture f(testConfig(4));
  const DeckId deck = f.engine.addDeck();
  f.engine.setDeckSource(deck, std::make_unique<TestSource>(rampSamples(1000)));
  // Order matters where a level is sent twice. A NaN is dropped and the value before it stays, so
  // headphone volume ends at 0.25, whereas an out-of-range number is clamped and replaces it, so
  // master volume goes from 0.5 to 0 for the -1.
  const std::vector<api::EngineCommand> commands = {
      api::VolumeCommand{deck, 2},           api::VolumeCommand{deck, NAN},  // dropped: 1 stays
      api::CrossfaderAssignCommand{deck, api::CrossfaderSide{9}}, api::PitchCommand{deck, 20},
      api::NudgeCommand{deck, 3},            api::KeylockCommand{deck, true},
      api::HeadphoneCueCommand{deck, true},  api::CueLevelCommand{deck, -1},
      api::CrossfaderCommand{-3},            api::CrossfaderModeCommand{api::CrossfaderMode{7}},
      api::MasterVolumeCommand{0.5f},        api::MasterVolumeCommand{-1},
      api::HeadphoneMixCommand{2},           api::HeadphoneVolumeCommand{0.25f},
      api::HeadphoneVolumeCommand{NAN},
  };
  for (const api::EngineCommand& c : commands) f.send(c);
  f.run(32);
  const api::DeckStatus& s = f.status(deck);
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.crossfaderAssign, api::CrossfaderSide{9}) << "stored as sent";
  EXPECT_EQ(s.pitch, 10.0f);
  EXPECT_TRUE(s.keylock);
  EXPECT_TRUE(s.headphoneCue);
  EXPECT_EQ(s.cueLevel, 0.0f);
  EXPECT_TRUE(s.loaded);
  EXPECT_TRUE(s.inMemory);
  const api::MixerStatus& m = f.mixer();
  EXPECT_EQ(m.crossfader, -1.0f);
  EXPECT_EQ(m.crossfaderMode, api::CrossfaderMode{7}) << "stored as sent";
  EXPECT_EQ(m.masterVolume, 0.0f);
  EXPECT_EQ(m.headphoneMix, 1.0f);
  EXPECT_EQ(m.headphoneVolume, 0.25f);
  EXPECT_TRUE(m.fourChannelOutput);
}

TEST(Engine, DeckCommandsDriveTheDecksThroughTheRing) {
  EngineFixture f;
  const DeckId deck = f.playingDeck(rampSamples(96000));
  f.run(4800);
  EXPECT_TRUE(f.status(deck).playing);
  EXPECT_NEAR(f.status(deck).position, 0.1, 1e-9);
  // Pause and cue are taken in the same callback, so the cue command arrives before the pause's
  // fade has finished. The deck must still end stopped and at its cue point, 0.
  f.send(api::PauseCommand{deck});
  f.send(api::CueCommand{deck, true});  // during the fade: return to the cue point
  f.run(480);
  EXPECT_FALSE(f.status(deck).playing);
  EXPECT_EQ(f.status(deck).position, 0.0);
  f.send(api::PreviewSeekCommand{deck, 1, true});
  f.run(256);
  EXPECT_EQ(f.status(deck).position, 1.0);
  EXPECT_FALSE(f.status(deck).playing);
  f.send(api::PlayCommand{deck});
  // 480 frames are 0.01 seconds, so playback goes on from the previewed position to 1.01.
  f.run(480);
  EXPECT_TRUE(f.status(deck).playing);
  EXPECT_NEAR(f.status(deck).position, 1.01, 1e-9);
}

// ---- channels and the mixer --------------------------------------------------------------------

TEST(Engine, TwoChannelsCarryTheMasterAndFourAlsoTheHeadphones) {
  struct Case {
    std::uint64_t channels;
    bool fourChannels;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true}, Case{6, true}}) {
    EngineFixture f(testConfig(c.channels));
    const std::uint64_t channels = f.engine.config().channels;
    EXPECT_EQ(channels, std::max<std::uint64_t>(c.channels, 2));
    EXPECT_EQ(f.mixer().fourChannelOutput, c.fourChannels) << "readable before the first callback";
    const DeckId cued = f.playingDeck(constantSamples(96000, 0.5f));
    const DeckId other = f.playingDeck(constantSamples(96000, 0.25f));
    f.send(api::HeadphoneCueCommand{cued, true});
    f.send(api::CrossfaderAssignCommand{other, api::CrossfaderSide::a});
    f.send(api::CrossfaderCommand{1});  // the other deck is faded out of the master
    f.run(256);                         // the gains ramp over this chunk
    const std::vector<float>& out = f.run(256);
    for (std::uint64_t i = 0; i < 256; ++i) {
      const float* frame = &out[i * channels];
      ASSERT_FLOAT_EQ(frame[0], 0.5f) << c.channels << " channels, frame " << i;
      ASSERT_FLOAT_EQ(frame[1], 0.5f);
      for (std::uint64_t ch = 2; ch < channels; ++ch) {
        // Mix 0: the headphones carry the cue bus alone, the cued deck at its cue level.
        const float expected = c.fourChannels && ch < 4 ? 0.5f : 0.0f;
        ASSERT_FLOAT_EQ(frame[ch], expected) << c.channels << " channels, channel " << ch + 1;
      }
    }
    EXPECT_EQ(f.mixer().fourChannelOutput, c.fourChannels);
  }
}

TEST(Engine, HeadphoneMixBlendsTheCueWithTheFinishedMaster) {
  EngineFixture f(testConfig(4));
  const DeckId cued = f.playingDeck(constantSamples(96000, 0.4f));
  const DeckId master = f.playingDeck(constantSamples(96000, 0.2f));
  f.send(api::HeadphoneCueCommand{cued, true});
  f.send(api::VolumeCommand{cued, 0});  // heard in the headphones only
  f.send(api::HeadphoneMixCommand{0.5f});
  f.send(api::MasterVolumeCommand{0.5f});
  f.send(api::VolumeCommand{master, 1});
  f.run(256);
  const std::vector<float>& out = f.run(256);
  for (std::uint64_t i = 0; i < 256; ++i) {
    ASSERT_FLOAT_EQ(out[4 * i], 0.1f) << "the master at half volume";
    ASSERT_FLOAT_EQ(out[4 * i + 2], 0.5f * 0.4f + 0.5f * 0.1f) << "half the cue and half the finished master";
  }
}

TEST(Engine, PublishesTheMetersAndTheLimiterGain) {
  EngineFixture f;
  const DeckId loud = f.playingDeck(constantSamples(96000, 0.8f));
  f.playingDeck(constantSamples(96000, 0.8f));
  const std::vector<float>& out = f.run(256);
  for (const float sample : out) ASSERT_LE(std::abs(sample), 1.0f);
  // Two decks at 0.8 sum to 1.6, so a gain of 1 / 1.6 = 0.625 brings the peak to exactly 1. The
  // master meter reads the level after the limiter, while the deck meters still show 0.8.
  EXPECT_FLOAT_EQ(f.mixer().limiterGain, 1 / 1.6f);
  EXPECT_FLOAT_EQ(f.mixer().masterPeakLeft, 1.0f);
  EXPECT_FLOAT_EQ(f.status(loud).peakLeft, 0.8f);
  EXPECT_FLOAT_EQ(f.status(loud).peakRight, 0.8f);
}

// ---- stretcher steps ---------------------------------------------------------------------------

// Seen from the engine, a stretcher that works in steps as the high-quality one does: a step
// makes `stepFrames` output frames; it wants one while it holds less than a step and a chunk
// beyond what the granted steps make; a call whose output it does not hold takes the missing
// steps at once (its queue ran dry). Counts the steps into the session's tallies.
struct StepTally {
  std::uint64_t thisCallback = 0;
  std::uint64_t ranDry = 0;
};

// Models only the bookkeeping of steps: the output is silence and the source is never read. The
// engine asks stepUrgency(), answers with grantStep(), and the step itself is made later, by
// process() on a playing deck or prepare() on a stopped one.
class SteppedStretcher final : public TimeStretcher {
 public:
  SteppedStretcher(std::uint64_t stepFrames, StepTally& tally) : stepFrames_(stepFrames), tally_(tally) {}

  void reset(std::uint64_t) noexcept override {}
  std::uint64_t process(api::AudioSource&, double, std::span<float> out) noexcept override {
    const std::uint64_t n = out.size() / 2;
    // Set before the grants are taken, as takeGrants() measures the need against this chunk.
    chunk_ = n;
    takeGrants();
    // Holding 100 frames for a chunk of 128 takes one step of 512 and leaves 484 after the call.
    // The loop ends with held_ at n or more, so the unsigned subtraction below cannot wrap.
    while (held_ < n) {
      ++tally_.ranDry;
      step();
    }
    held_ -= n;
    std::fill(out.begin(), out.end(), 0.0f);
    return n;
  }
  double position() const noexcept override { return 0; }
  bool finished() const noexcept override { return false; }
  double stepsPerFrame() const noexcept override { return 1.0 / static_cast<double>(stepFrames_); }
  // Returns the frames in hand, counting granted steps as already made, so a lower value means
  // closer to running dry. With steps of 512 and chunks of 128 the limit is 640: 600 held asks for
  // a step, but one grant raises it to 1112 and the answer becomes noStep.
  double stepUrgency(std::uint64_t chunkFrames) const noexcept override {
    const std::uint64_t ahead = held_ + granted_ * stepFrames_;
    return ahead < stepFrames_ + chunkFrames ? static_cast<double>(ahead) : noStep;
  }
  void grantStep() noexcept override { ++granted_; }
  void prepare(api::AudioSource&, double) noexcept override { takeGrants(); }

 private:
  void step() {
    held_ += stepFrames_;
    ++tally_.thisCallback;
  }
  // Uses up every grant, but makes a step only while less than a step and a chunk is held. A grant
  // that finds 640 or more frames in hand, with steps of 512 and chunks of 128, is dropped and not
  // counted.
  void takeGrants() {
    for (; granted_ > 0; --granted_)
      if (held_ < stepFrames_ + chunk_) step();
    granted_ = 0;
  }

  std::uint64_t stepFrames_;
  StepTally& tally_;
  std::uint64_t held_ = 0;
  std::uint64_t granted_ = 0;
  // Frames of the latest process() call; 0 until the first one, so a stretcher that has only been
  // prepared compares held_ with a single step.
  std::uint64_t chunk_ = 0;
};

// Keylocked decks whose steps each make 512 frames need one step per 128-frame callback between
// four of them: loaded 20 callbacks before (they get ready while stopped), however they are then
// started, paused and restarted, no two decks step in the same callback and none runs dry. Eight decks at 256 frames whose steps make 503 frames need 4.07 a
// callback: none runs dry, and a callback takes at most two steps more than that.
TEST(Engine, SpreadsTheStretchersStepsOverCallbacks) {
  struct Case {
    const char* name;
    std::uint64_t blockFrames;
    std::size_t decks;
    std::uint64_t stepFrames;
    int startEvery;     // callbacks between two decks' starts (0: all in the first)
    int restartEvery;   // callbacks between two pauses of every deck, played again 10 later
    std::uint64_t mostSteps;
  };
  const std::vector<Case> cases = {
      {"4 decks started together", 128, 4, 512, 0, 0, 1},
      {"4 decks started a callback apart", 128, 4, 512, 1, 0, 1},
      {"4 decks started 3 callbacks apart", 128, 4, 512, 3, 0, 1},
      {"4 decks restarted together", 128, 4, 512, 0, 100, 1},
      {"8 decks started together", 256, 8, 503, 0, 0, 6},
      {"8 decks restarted together", 256, 8, 503, 0, 100, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the engine, so it outlives the stretchers that hold a reference to it.
    StepTally tally;
    Engine engine(testConfig(2, c.blockFrames), [&](api::KeylockEngine, std::uint32_t) -> std::unique_ptr<TimeStretcher> {
      return std::make_unique<SteppedStretcher>(c.stepFrames, tally);
    });
    api::CommandRing* ring = engine.createCommandRing();
    const auto send = [&](const api::EngineCommand& command) { ASSERT_TRUE(ring->push(command)); };
    std::vector<DeckId> decks;
    for (std::size_t d = 0; d < c.decks; ++d) {
      decks.push_back(engine.addDeck());
      // Ten frames are enough for 3000 callbacks, because the stretcher does not read its source
      // and never reports that it has finished.
      engine.setDeckSource(decks.back(), std::make_unique<TestSource>(constantSamples(10, 0.5f)));
      send(api::KeylockCommand{decks.back(), true});
    }
    // Two channels of exactly one block, so each callback is a single chunk.
    std::vector<float> device(2 * c.blockFrames);
    std::uint64_t most = 0;
    for (int i = 0; i < 3000; ++i) {
      // With startEvery at 3 the decks start in callbacks 20, 23, 26 and 29; at 0 they all start
      // in callback 20.
      for (std::size_t d = 0; d < c.decks; ++d)
        if (i == 20 + c.startEvery * static_cast<int>(d)) send(api::PlayCommand{decks[d]});
      // With restartEvery at 100 the decks pause in callback 100 and play again in 110, then 200
      // and 210, and so on. Without the i > 20 check, callback 10 would already match the play
      // condition and cut the stopped stretch short.
      if (c.restartEvery > 0 && i > 20 && i % c.restartEvery == 0)
        for (const DeckId deck : decks) send(api::PauseCommand{deck});
      if (c.restartEvery > 0 && i > 20 && i % c.restartEvery == 10)
        for (const DeckId deck : decks) send(api::PlayCommand{deck});
      tally.thisCallback = 0;
      engine.process(device);
      // Callbacks before the first start count too, so the limit also covers the steps made while
      // the decks get ready.
      most = std::max(most, tally.thisCallback);
    }
    EXPECT_EQ(tally.ranDry, 0u);
    EXPECT_LE(most, c.mostSteps);
  }
}

}  // namespace
}  // namespace zel::core::engine::test
