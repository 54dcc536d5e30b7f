/*
 * Drives a DeckSlot with commands and render calls and checks its state, position, cue point and
 * exact output samples. A command acts on the state at once, but fades, loop passes and the end of
 * a track advance inside render, so a test has to render to see them finish. Output is interleaved
 * stereo: frame i of the left channel is out[2 * i]. A ramp source holds its frame number as the
 * sample value, so an output value tells which frame was played, while a constant source shows the
 * gain alone.
 */
#include "core/engine/deck_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/engine/test_source.h"

// Sections: fixture; the command table; pause fade; cue button; preview loop; scratch; play rate;
// end of track and sources with nothing ready; keylock; adoption.

namespace zel::core::engine::test {
namespace {

constexpr std::uint32_t rate = 48000;
constexpr std::uint64_t fade = 240;  // 5 ms at 48 kHz

// One slot with the test parts it runs on. Arrow calls go to the slot and dot calls to the
// fixture, so deck->render is the slot's own call on a span, while deck.render returns the
// samples.
struct Deck {
  explicit Deck(std::uint64_t fadeFrames = fade, std::uint32_t sampleRate = rate) {
    // The slot takes over the stretcher, so the raw pointer has to be taken before the move
    // empties s.
    auto s = std::make_unique<TestStretcher>();
    stretcher = s.get();
    slot = std::make_unique<DeckSlot>(api::DeckId{1}, fadeFrames, sampleRate, std::move(s));
  }

  // The slot receives a plain pointer, so the fixture holds the source while the deck plays it.
  // The returned reference lets a test make more frames ready or count seeks later.
  TestSource& load(std::vector<float> samples, TestSource::Options options = {}) {
    source = std::make_unique<TestSource>(std::move(samples), options);
    slot->adoptPendingSource(source.get());
    return *source;
  }

  // Renders `frames` in chunks of `chunk` and returns them.
  std::vector<float> render(std::uint64_t frames, std::uint64_t chunk = 256) {
    // The fill of -99 shows up as a failure wherever the slot leaves a sample unwritten, so
    // silence in a result means that zeros were really written.
    std::vector<float> out(2 * frames, -99.0f);
    // The last chunk is cut to what is left: 600 frames in chunks of 256 are asked for as 256, 256
    // and 88.
    for (std::uint64_t done = 0; done < frames; done += chunk)
      slot->render(std::span<float>(out).subspan(2 * done, 2 * std::min(chunk, frames - done)));
    return out;
  }

  DeckSlot* operator->() { return slot.get(); }

  std::unique_ptr<DeckSlot> slot;
  TestStretcher* stretcher = nullptr;
  std::unique_ptr<TestSource> source;
};

// Compares with exact zero on both channels, so a faint remainder of a fade counts as sound.
bool silent(const std::vector<float>& samples, std::size_t fromFrame = 0) {
  for (std::size_t i = 2 * fromFrame; i < samples.size(); ++i)
    if (samples[i] != 0) return false;
  return true;
}

// ---- the command table -------------------------------------------------------------------------

// Where each column of the table starts: the six states, and a scratch that began while playing.
enum Start { stopped, playing, fading, preview, previewFading, scratching, scratchingFromPlay };

// The seek puts the playhead at 10000 while the cue point stays at 0, so a cue press finds the
// deck away from its cue point. The starts that call play render 128 frames first, which leaves
// them at 10128 and still inside the 240-frame fade-in.
void reach(Deck& deck, Start start) {
  deck->seek(10000);
  switch (start) {
    case stopped:
      break;
    case playing:
      deck->play();
      deck.render(128);
      break;
    case fading:
      deck->play();
      deck.render(128);
      // No render follows, so the fade-out has not advanced when the command under test arrives.
      deck->pause();
      break;
    case preview:
      deck->previewSeek(20000, true);
      deck.render(128);
      break;
    case previewFading:
      deck->previewSeek(20000, true);
      deck.render(128);
      // A cue press in the loop makes 20000 the cue point and starts the fade, which again has not
      // advanced yet.
      deck->cue(true);
      break;
    case scratching:
      deck->scratch(0.5f, true);
      break;
    case scratchingFromPlay:
      deck->play();
      deck.render(128);
      deck->scratch(1, true);
      break;
  }
}

// Each of the 12 commands is tried from each of the 7 starts, 84 cells in all. The state is read
// straight after the command, before a render could change it.
TEST(DeckSlot, AppliesEveryCommandInEveryState) {
  using P = PlayState;
  struct Row {
    std::string command;
    std::function<void(DeckSlot&)> apply;
    // The state after the command, for each Start in order.
    std::array<PlayState, 7> after;
  };
  const P s0 = P::stopped, s1 = P::playing, s2 = P::fadingOut, s3 = P::previewLoop,
          s4 = P::previewFadingOut, s5 = P::scratching;
  // A row reads from left to right in the order of Start. In the pause row, for example, s2 in the
  // second column says that a playing deck goes into its fade-out, and s3 in the fourth says that
  // the preview loop ignores pause.
  const std::vector<Row> rows = {
      {"play", [](DeckSlot& d) { d.play(); }, {s1, s1, s1, s1, s1, s5, s5}},
      {"pause", [](DeckSlot& d) { d.pause(); }, {s0, s2, s2, s3, s4, s5, s5}},
      // Away from the cue point (0): a stopped deck only moves its cue point.
      {"cue pressed", [](DeckSlot& d) { d.cue(true); }, {s0, s2, s2, s4, s0, s5, s5}},
      {"cue released, not held", [](DeckSlot& d) { d.cue(false); }, {s0, s1, s2, s3, s4, s5, s5}},
      {"seek", [](DeckSlot& d) { d.seek(30000); }, {s0, s1, s2, s3, s0, s5, s5}},
      // A playing deck (or a scratch that goes back to playing) never enters the loop.
      {"preview seek, hold", [](DeckSlot& d) { d.previewSeek(30000, true); }, {s3, s1, s3, s3, s3, s3, s5}},
      {"preview seek, no hold", [](DeckSlot& d) { d.previewSeek(30000, false); }, {s0, s1, s2, s0, s0, s5, s5}},
      // The jog wheel works in the preview loop.
      {"scratch, touching", [](DeckSlot& d) { d.scratch(2, true); }, {s5, s5, s5, s5, s4, s5, s5}},
      {"scratch, released", [](DeckSlot& d) { d.scratch(0, false); }, {s0, s1, s2, s3, s4, s0, s1}},
      {"pitch", [](DeckSlot& d) { d.setPitch(5); }, {s0, s1, s2, s3, s4, s5, s5}},
      {"nudge", [](DeckSlot& d) { d.setNudge(1); }, {s0, s1, s2, s3, s4, s5, s5}},
      {"keylock", [](DeckSlot& d) { d.setKeylock(true); }, {s0, s1, s2, s3, s4, s5, s5}},
  };
  const std::vector<std::string> startNames = {"stopped", "playing", "fading out", "preview loop",
                                               "preview fading out", "scratching", "scratching from play"};
  for (const Row& row : rows) {
    for (int start = stopped; start <= scratchingFromPlay; ++start) {
      Deck deck;
      deck.load(rampSamples(100000));
      reach(deck, static_cast<Start>(start));
      // Start and PlayState must list their first six states in the same order, because this check
      // casts one to the other. Scratching from play is a seventh start without a PlayState of its
      // own, so it is compared with plain scratching.
      ASSERT_EQ(deck->state(), start == scratchingFromPlay ? s5 : static_cast<P>(start)) << startNames[start];
      row.apply(*deck.slot);
      EXPECT_EQ(deck->state(), row.after[start]) << row.command << " in " << startNames[start];
      deck.render(1000);  // every state renders, and a fade ends
    }
  }
}

// Both commands arrive before a render. Play has already put the deck in the playing state, so the
// held preview seek moves the playhead to 20000 and no loop is entered.
TEST(DeckSlot, APlayQueuedWithAHeldPreviewSeekKeepsPlayingAndStaysControllable) {
  Deck deck;
  deck.load(rampSamples(100000));
  // The deck view's seek on a stopped deck arrives right after the play of the same frame.
  deck->play();
  deck->previewSeek(20000, true);
  EXPECT_EQ(deck->state(), PlayState::playing);
  EXPECT_FALSE(deck->resumePlay());
  const std::vector<float> out = deck.render(4);
  EXPECT_FLOAT_EQ(out[0], fadedIn(20000, 0)) << "the held preview seek was a plain seek";
  // Index 6 is the left sample of output frame 3, which is track frame 20003 at a fade-in gain of
  // 4/240.
  EXPECT_FLOAT_EQ(out[6], fadedIn(20003, 3));
  deck->pause();
  EXPECT_EQ(deck->state(), PlayState::fadingOut);
  deck.render(256);
  EXPECT_EQ(deck->state(), PlayState::stopped);
  deck->play();
  EXPECT_EQ(deck->state(), PlayState::playing);
}

// Commands that would move or start the deck must leave it untouched, with the cue revision still
// 0. Pitch and keylock are settings that hold without a source: a pitch of 4 gives the rate 1.04.
TEST(DeckSlot, CommandsOtherThanLevelsDoNothingWithoutASource) {
  Deck deck;
  deck->play();
  deck->cue(true);
  deck->seek(500);
  deck->previewSeek(500, true);
  deck->scratch(3, true);
  deck->pause();
  EXPECT_EQ(deck->state(), PlayState::stopped);
  EXPECT_EQ(deck->cueFrame(), 0u);
  EXPECT_EQ(deck->cueRevision(), 0u);
  EXPECT_EQ(deck->position(), 0);
  deck->setPitch(4);
  deck->setKeylock(true);
  EXPECT_NEAR(deck->playRate(), 1.04, 1e-12);
  EXPECT_TRUE(deck->keylock());
  EXPECT_TRUE(silent(deck.render(300)));
}

TEST(DeckSlot, SeeksClampToTheKnownLength) {
  Deck deck;
  deck.load(rampSamples(5000));
  deck->seek(1'000'000);
  EXPECT_EQ(deck->position(), 5000);
  deck->previewSeek(1'000'000, true);
  EXPECT_EQ(deck->position(), 5000);

  // With the length unknown the deck has nothing to clamp against and reports the 7000 it was
  // asked for, though the source stands at 5000. The two positions may differ in this case.
  Deck unknown;
  unknown.load(rampSamples(5000), {.lengthKnown = false});
  unknown->seek(7000);
  EXPECT_EQ(unknown.source->readPosition(), 5000u) << "the source itself stops at its end";
  EXPECT_EQ(unknown->position(), 7000);
}

// ---- pause fade --------------------------------------------------------------------------------

TEST(DeckSlot, PauseFadesLinearlyToSilenceOverExactly240Frames) {
  // Chunks of 256, 128, 100 and 7 end the fade inside a chunk, 240 and 1 exactly on a chunk edge.
  // The samples must come out the same either way.
  for (const std::uint64_t chunk : {256u, 128u, 100u, 240u, 1u, 7u}) {
    Deck deck;
    deck.load(constantSamples(100000, 0.5f));
    deck->play();
    // Playing 500 frames first gets past the 240-frame fade-in, so the fade-out starts from full
    // level.
    deck.render(500, chunk);
    deck->pause();
    const std::vector<float> out = deck.render(600, chunk);
    for (std::uint64_t j = 0; j < fade; ++j) {
      // The first faded frame has gain 239/240 and frame 239 has gain 0, so the 240 frames include
      // the silent last one. The deck then stands at 500 + 240 = 740.
      const float expected = 0.5f * (static_cast<float>(239 - j) / 240.0f);
      ASSERT_FLOAT_EQ(out[2 * j], expected) << "frame " << j << " in chunks of " << chunk;
      ASSERT_FLOAT_EQ(out[2 * j + 1], expected);
    }
    EXPECT_TRUE(silent(out, fade)) << chunk;
    EXPECT_EQ(deck->state(), PlayState::stopped);
    EXPECT_NEAR(deck->position(), 740, 1e-9) << "the fade plays on, then the deck stands there";
  }
}

TEST(DeckSlot, APlayDuringTheFadeResumesWithoutAGap) {
  Deck deck;
  deck.load(rampSamples(100000));
  deck->play();
  deck.render(1000);
  deck->pause();
  const std::vector<float> fading = deck.render(100);
  // Frame 99 of the fade is track frame 1099, with gain (239 - 99) / 240 = 140/240.
  EXPECT_FLOAT_EQ(fading[2 * 99], 1099.0f * (140.0f / 240.0f));
  // This play does not start from silence, so it gets no fade-in: the level steps straight from
  // 140/240 back to 1.
  deck->play();
  const std::vector<float> resumed = deck.render(300);
  EXPECT_EQ(resumed[0], 1100.0f) << "at full level, from the next frame";
  EXPECT_EQ(resumed[2 * 299], 1399.0f);
  EXPECT_EQ(deck->state(), PlayState::playing);
}

// Every start from silence: a play on the stopped deck mid-track, the cue button held at the cue
// point, a play from the preview loop and from its fade-out.
TEST(DeckSlot, AStartFromSilenceFadesInOver240FramesFromItsFirstFrame) {
  struct Case {
    std::string name;
    std::function<void(Deck&)> start;
  };
  // Each start leaves the deck playing at 30000 with nothing of that play rendered yet, so the
  // shared loop below sees the fade-in from its frame 0.
  const std::vector<Case> cases = {
      {"play mid-track", [](Deck& d) { d->seek(30000); d->play(); }},
      {"cue held at the cue point", [](Deck& d) { d->seek(30000); d->cue(true); d->cue(true); }},
      {"play from the preview loop",
       [](Deck& d) { d->previewSeek(30000, true); d.render(1000); d->play(); }},
      {"play from the preview's fade",
       [](Deck& d) {
         d->previewSeek(30000, true);
         d.render(1000);
         d->cue(true);
         d.render(100);
         d->play();
       }},
  };
  for (const Case& c : cases) {
    for (const std::uint64_t chunk : {256u, 100u, 1u}) {
      SCOPED_TRACE(c.name + ", in chunks of " + std::to_string(chunk));
      Deck deck;
      deck.load(constantSamples(100000, 0.5f));
      c.start(deck);
      ASSERT_EQ(deck->state(), PlayState::playing);
      const std::vector<float> out = deck.render(600, chunk);
      for (std::uint64_t i = 0; i < 600; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], fadedIn(0.5f, i)) << "frame " << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], fadedIn(0.5f, i)) << "frame " << i;
      }
      EXPECT_NEAR(deck->position(), 30600, 1e-9) << "nothing is held back";
    }
  }
}

// The 100 frames and then 20 more bring the fade-in to 120/240. The fade-out goes down from there
// with the same slope, 1/240 a frame, so it runs from 119/240 to 0 in 120 frames and not in 240.
TEST(DeckSlot, APauseDuringTheFadeInFadesOutFromTheLevelReached) {
  Deck deck;
  deck.load(constantSamples(100000, 0.5f));
  deck->play();
  const std::vector<float> in = deck.render(100);
  ASSERT_FLOAT_EQ(in[2 * 99], 0.5f * 100 / 240);
  deck->play();  // a play while playing leaves the fade-in running
  const std::vector<float> more = deck.render(20);
  EXPECT_FLOAT_EQ(more[0], 0.5f * 101 / 240);
  deck->pause();
  const std::vector<float> out = deck.render(200);
  for (std::uint64_t j = 0; j < 120; ++j)
    ASSERT_FLOAT_EQ(out[2 * j], 0.5f * static_cast<float>(119 - j) / 240) << "frame " << j;
  EXPECT_TRUE(silent(out, 120));
  EXPECT_EQ(deck->state(), PlayState::stopped);
}

// Ten frames of fade-in reach only 10/240 before the scratch begins. After the release the deck
// does not take that fade-in up again.
TEST(DeckSlot, NoFadeInAfterAScratchOrWithoutAFadeLength) {
  Deck scratched;
  scratched.load(constantSamples(100000, 0.5f));
  scratched->play();
  scratched.render(10);
  scratched->scratch(1, true);
  scratched.render(1000);
  scratched->scratch(0, false);
  EXPECT_EQ(scratched.render(1)[0], 0.5f) << "the scratch hands back at full level";

  Deck unfaded(0);
  unfaded.load(constantSamples(100000, 0.5f));
  unfaded->play();
  EXPECT_EQ(unfaded.render(1)[0], 0.5f);
}

// With no fade to render, pause itself has to reach the stopped state, so the state is read before
// another render.
TEST(DeckSlot, PauseWithoutAFadeLengthStopsAtOnce) {
  Deck deck(0);
  deck.load(rampSamples(100000));
  deck->play();
  deck.render(100);
  deck->pause();
  EXPECT_EQ(deck->state(), PlayState::stopped);
  EXPECT_TRUE(silent(deck.render(100)));
}

// ---- cue button --------------------------------------------------------------------------------

TEST(DeckSlot, CueButtonAtAndAwayFromTheCuePoint) {
  // The revision counts the presses that set the cue point. It stays 0 when a press only sends the
  // deck back to the cue point it had from the start.
  struct Case {
    std::string name;
    std::function<void(Deck&)> actions;
    PlayState state;
    double position;
    std::uint64_t cueFrame;
    std::uint32_t revision;
  };
  const std::vector<Case> cases = {
      {"stopped away from the cue point: the cue point moves",
       [](Deck& d) {
         // The seek moves the playhead alone, so the cue point is still 0 when the press comes,
         // and the press sets it to 3000.
         d->seek(3000);
         d->cue(true);
         d->cue(false);
       },
       PlayState::stopped, 3000, 3000, 1},
      {"pressed again at the cue point: plays while held",
       [](Deck& d) {
         // The first press and release set the cue point to 3000. The second press finds the deck
         // standing on it and starts to play: 3000 + 1000 = 4000.
         d->seek(3000);
         d->cue(true);
         d->cue(false);
         d->cue(true);
         d.render(1000);
       },
       PlayState::playing, 4000, 3000, 1},
      {"released: fades out over 5 ms and returns to the cue point",
       [](Deck& d) {
         d->seek(3000);
         d->cue(true);
         d->cue(false);
         d->cue(true);
         d.render(1000);
         // The release starts the fade, which plays on past 4000. One fade length later the deck
         // goes back to 3000, with the revision still 1.
         d->cue(false);
         d.render(fade);
       },
       PlayState::stopped, 3000, 3000, 1},
      {"a release that was never held does nothing",
       [](Deck& d) {
         // Play started the deck here and not a held cue button, so the release has nothing to end
         // and the deck runs on to 3000 + 200.
         d->seek(3000);
         d->play();
         d.render(100);
         d->cue(false);
         d.render(100);
       },
       PlayState::playing, 3200, 0, 0},
      {"pressed while playing: fades and returns to the cue point",
       [](Deck& d) {
         d->seek(3000);
         d->play();
         d.render(500);
         d->cue(true);
         d.render(fade);
       },
       PlayState::stopped, 0, 0, 0},
      {"pressed during a pause's fade: the fade ends at the cue point",
       [](Deck& d) {
         d->seek(3000);
         d->play();
         d.render(500);
         d->pause();
         // The 100 frames before the press and the 140 after it add up to one fade of 240. The
         // press changes only where the fade ends; had it started the fade again, the deck would
         // still be fading at the check.
         d.render(100);
         d->cue(true);
         d.render(140);
       },
       PlayState::stopped, 0, 0, 0},
      {"play while held keeps playing after the release",
       [](Deck& d) {
         d->cue(true);
         d.render(100);
         // Play takes over from the held button, so the release that follows does not stop the
         // deck.
         d->play();
         d->cue(false);
         d.render(100);
       },
       PlayState::playing, 200, 0, 0},
      {"pressed in the preview loop: the loop's place becomes the cue point",
       [](Deck& d) {
         d->previewSeek(6000, true);
         d.render(500);
         d->cue(true);
         d.render(fade);
       },
       PlayState::stopped, 6000, 6000, 1},
      {"pressed while the preview fades: stops at the cue point at once",
       [](Deck& d) {
         // Revision 2 comes from the press at 1000 and the first press in the loop. The last press
         // finds the preview fading, stops it without a render and sets nothing new.
         d->seek(1000);
         d->cue(true);
         d->previewSeek(6000, true);
         d.render(500);
         d->cue(true);
         d->cue(true);
       },
       PlayState::stopped, 6000, 6000, 2},
  };
  for (const Case& c : cases) {
    Deck deck;
    deck.load(rampSamples(100000));
    c.actions(deck);
    EXPECT_EQ(deck->state(), c.state) << c.name;
    EXPECT_NEAR(deck->position(), c.position, 1e-9) << c.name;
    EXPECT_EQ(deck->cueFrame(), c.cueFrame) << c.name;
    EXPECT_EQ(deck->cueRevision(), c.revision) << c.name;
  }
}

// One call stops the deck and moves it from 700 to the cue point at 0. With a fade length, both
// would wait until the fade is rendered.
TEST(DeckSlot, CueWhilePlayingWithoutAFadeLengthJumpsToTheCuePointAtOnce) {
  Deck deck(0);
  deck.load(rampSamples(100000));
  deck->play();
  deck.render(700);
  deck->cue(true);
  EXPECT_EQ(deck->state(), PlayState::stopped);
  EXPECT_EQ(deck->position(), 0);
}

// ---- preview loop ------------------------------------------------------------------------------

float grainGain(std::uint64_t p, std::uint64_t grain, std::uint64_t edge) {
  const auto e = static_cast<float>(edge);
  return std::min({1.0f, static_cast<float>(grain - p) / e, static_cast<float>(p) / e});
}

TEST(DeckSlot, PreviewLoopRepeatsOneGrainWithFadedEdges) {
  struct Case {
    std::uint32_t sampleRate;
    std::uint64_t grain;  // 60 ms
    std::uint64_t edge;   // 4 ms
  };
  // The lengths drop the fraction: at 44100, 4 ms is 176.4 frames and becomes 176, and the 5 ms
  // fade is 44100 / 200 = 220.
  for (const Case c : {Case{48000, 2880, 192}, Case{44100, 2646, 176}, Case{96000, 5760, 384}}) {
    Deck deck(c.sampleRate / 200, c.sampleRate);
    ASSERT_EQ(deck->previewGrainFrames(), c.grain);
    ASSERT_EQ(deck->previewEdgeFrames(), c.edge);
    deck.load(rampSamples(200000));
    deck->previewSeek(10000, true);
    // Counted after the command, so only the seeks made by render are included: three whole passes
    // and the first 100 frames of a fourth give 4.
    const std::uint64_t seeksBefore = deck.source->seeks;
    const std::vector<float> out = deck.render(3 * c.grain + 100, 256);
    for (std::uint64_t k = 0; k < 3 * c.grain + 100; ++k) {
      const std::uint64_t p = k % c.grain;
      const float expected = static_cast<float>(10000 + p) * grainGain(p, c.grain, c.edge);
      ASSERT_FLOAT_EQ(out[2 * k], expected) << "frame " << k << " at " << c.sampleRate;
    }
    EXPECT_EQ(out[0], 0.0f) << "a pass starts silent";
    EXPECT_EQ(deck.source->seeks - seeksBefore, 4u) << "one seek per pass";
    // While the loop runs, the position stays at the place it was pointed to and does not follow
    // the pass.
    EXPECT_EQ(deck->position(), 10000);
    deck->play();
    EXPECT_EQ(deck->state(), PlayState::playing);
    const std::vector<float> played = deck.render(3);
    const std::uint64_t fadeIn = c.sampleRate / 200;
    EXPECT_FLOAT_EQ(played[0], fadedIn(10000, 0, fadeIn))
        << "play starts where the loop was pointed";
    EXPECT_FLOAT_EQ(played[4], fadedIn(10002, 2, fadeIn));
  }
}

TEST(DeckSlot, PreviewLoopMovesWithSeeksAndIgnoresPause) {
  Deck deck;
  deck.load(rampSamples(200000));
  deck->previewSeek(10000, true);
  deck.render(1000);
  deck->pause();
  deck->seek(50000);
  EXPECT_EQ(deck->state(), PlayState::previewLoop);
  const std::vector<float> out = deck.render(400);
  EXPECT_EQ(out[0], 0.0f) << "the moved loop starts a new pass";
  // Frame 300 is past the 192-frame edge, so the ramp value comes through at full gain.
  EXPECT_FLOAT_EQ(out[2 * 300], 50300.0f);
  deck->previewSeek(70000, false);
  EXPECT_EQ(deck->state(), PlayState::stopped);
  EXPECT_EQ(deck->position(), 70000);
}

TEST(DeckSlot, PreviewLoopOnAStreamIsHeardAndSeeksOncePerPass) {
  Deck deck;
  // The stream answers the first read after each seek with nothing.
  TestSource& stream = deck.load(rampSamples(200000), {.inMemory = false, .emptyReadsAfterSeek = 1});
  deck->previewSeek(10000, true);
  const std::uint64_t seeksBefore = stream.seeks;
  const std::vector<float> first = deck.render(256);
  EXPECT_TRUE(silent(first)) << "nothing ready in the callback of the seek";
  const std::vector<float> out = deck.render(4 * 2880, 256);
  // The pass waited one chunk and then played from its start, edge gains and all.
  for (std::uint64_t k = 0; k < 2880 - 256; ++k)
    ASSERT_FLOAT_EQ(out[2 * k], static_cast<float>(10000 + k) * grainGain(k, 2880, 192)) << k;
  EXPECT_FALSE(silent(out));
  // The renders cover 256 + 4 * 2880 = 11776 frames. With a wait of up to one chunk, a pass takes
  // at most 2880 + 256 = 3136 frames and the fourth is under way at the end; without waits a fifth
  // would just have begun. A pass that started over would add seeks beyond that.
  const std::uint64_t passes = stream.seeks - seeksBefore;
  EXPECT_GE(passes, 4u);
  EXPECT_LE(passes, 5u) << "a short read never starts the pass over";
}

TEST(DeckSlot, PreviewLoopWaitsForFramesThatAreNotDecodedYet) {
  Deck deck;
  TestSource& source = deck.load(rampSamples(200000), {.readyFrames = 11000});
  deck->previewSeek(10000, true);
  const std::vector<float> partial = deck.render(2000);
  EXPECT_FLOAT_EQ(partial[2 * 999], 10999.0f);
  EXPECT_TRUE(silent(partial, 1000)) << "the pass waits where it is";
  source.setReadyFrames(200000);
  // The pass has played 1000 frames, so 2880 - 1000 = 1880 are left, and the last one, frame 2879,
  // has gain 1/192. The silent frames spent waiting do not count as part of the pass.
  const std::vector<float> rest = deck.render(1880);
  EXPECT_FLOAT_EQ(rest[0], 11000.0f) << "and goes on from there";
  EXPECT_FLOAT_EQ(rest[2 * 1879], 12879.0f * (1.0f / 192.0f));
}

TEST(DeckSlot, PreviewLoopAtTheEndOfATrackIsSilentAndStopsSeeking) {
  Deck deck;
  TestSource& stream = deck.load(rampSamples(20000), {.inMemory = false, .emptyReadsAfterSeek = 1});
  deck->previewSeek(20000, true);
  deck.render(256);
  // The count is taken after the first callback, which may still seek for the first pass.
  const std::uint64_t seeks = stream.seeks;
  EXPECT_TRUE(silent(deck.render(20 * 256)));
  EXPECT_EQ(stream.seeks, seeks) << "no seek can bring frames from the end";

  Deck nearEnd;
  nearEnd.load(rampSamples(20000));
  // Only 1000 frames remain from 19000, so the track ends before the grain's falling edge and
  // frame 999 is still at full gain.
  nearEnd->previewSeek(19000, true);
  const std::vector<float> out = nearEnd.render(2 * 2880);
  EXPECT_FLOAT_EQ(out[2 * 999], 19999.0f * grainGain(999, 2880, 192));
  // The end of the track completes the pass; the rest of that chunk is silent and the next chunk
  // starts a new pass.
  EXPECT_TRUE(silent(std::vector<float>(out.begin() + 2 * 1000, out.begin() + 2 * 1024)));
  // The track ends inside the fourth chunk of 256, so the new pass starts at output frame 1024.
  // Its first frame has gain 0 and would show nothing, so the second one is checked.
  EXPECT_FLOAT_EQ(out[2 * 1025], 19001.0f * grainGain(1, 2880, 192));
}

// ---- scratch -----------------------------------------------------------------------------------

TEST(DeckSlot, ScratchEntry) {
  // The flag resumePlay says that the release goes back to playing, and of these starts only the
  // playing one sets it. The position 10128 is the seek to 10000 plus the 128 frames that reach
  // renders.
  struct Case {
    std::string name;
    Start start;
    float velocity;
    bool resumePlay;
    double position;  // where the scratch starts
    double target;    // the clamped velocity
  };
  const std::vector<Case> cases = {
      {"from stopped", stopped, 2, false, 10000, 2},
      {"from playing", playing, -1, true, 10128, -1},
      {"from a fade", fading, 0.5f, false, 10128, 0.5},
      {"from the preview loop, at its place", preview, 1, false, 20000, 1},
      {"velocity 20 is taken as 8", stopped, 20, false, 10000, 8},
      {"velocity -20 is taken as -8", stopped, -20, false, 10000, -8},
      {"a velocity that is not a number stops", stopped, NAN, false, 10000, 0},
  };
  for (const Case& c : cases) {
    Deck deck;
    deck.load(rampSamples(100000));
    reach(deck, c.start);
    // Read before the command to show that entering a scratch does not move the deck. In the loop
    // this is 20000, the loop's place, and not the frame then sounding.
    const double before = deck->position();
    deck->scratch(c.velocity, true);
    EXPECT_EQ(deck->state(), PlayState::scratching) << c.name;
    EXPECT_EQ(deck->resumePlay(), c.resumePlay) << c.name;
    EXPECT_NEAR(deck->position(), c.position, 1e-9) << c.name;
    EXPECT_NEAR(before, c.position, 1e-9) << c.name;
    // The first frame moves by the speed it starts at, brought one smoothing step towards the target.
    const double smoothing = 1 - std::exp(-1 / (0.008 * rate));
    // A scratch from playing starts at the play rate 1, the other starts from rest. One step
    // closes about 0.0026 of the gap: from rest towards 2 the first frame moves 0.0052, and from
    // playing towards -1 it moves 1 - 0.0052 = 0.9948, still forwards.
    const double start = c.resumePlay ? 1.0 : 0.0;
    deck.render(1);
    EXPECT_NEAR(deck->position(), std::max(0.0, c.position + start + (c.target - start) * smoothing), 1e-9) << c.name;
  }
}

TEST(DeckSlot, ScratchSpeedFollowsTheTargetWithAnEightMillisecondTimeConstant) {
  Deck deck;
  deck.load(rampSamples(200000));
  deck->seek(50000);
  deck->scratch(4, true);
  // The 8 ms are 384 frames: after that many the speed has closed about 63 % of the gap, here 2.53
  // of 4. In each frame the speed is updated before the position moves.
  const double s = 1 - std::exp(-1 / (0.008 * rate));
  double velocity = 0;
  double position = 50000;
  std::vector<double> positions;
  for (int chunk = 0; chunk < 8; ++chunk) {
    deck.render(128);
    positions.push_back(deck->position());
  }
  for (int f = 0; f < 8 * 128; ++f) {
    velocity += (4 - velocity) * s;
    position += velocity;
    // The deck can be asked only between chunks, so the model runs frame by frame and is compared
    // at the last frame of each chunk: f = 127 against positions[0], f = 255 against positions[1].
    // A speed smoothed once per chunk would drift away from it.
    if ((f + 1) % 128 != 0) continue;
    EXPECT_NEAR(positions[static_cast<std::size_t>(f / 128)], position, 1e-6) << f;
  }
}

TEST(DeckSlot, ScratchPlaysTheFramesUnderThePosition) {
  Deck deck;
  deck.load(rampSamples(100000));
  deck->seek(40000);
  deck->play();
  deck.render(256);
  deck->scratch(1, true);  // starts at the play rate 1, asked for 1: a steady speed
  const std::vector<float> out = deck.render(600, 600);
  // Near and not equal, because neighbouring floats around 40000 are 1/256 apart; the tolerance
  // leaves room for two such steps.
  for (std::uint64_t i = 0; i < 600; ++i) ASSERT_NEAR(out[2 * i], 40256.0f + static_cast<float>(i), 1e-2) << i;
  deck->scratch(-8, true);
  // At close to 8 frames back for each frame rendered, 48000 frames would carry the deck far
  // beyond the 40856 it has behind it, so it has to be held at 0.
  deck.render(48000);
  EXPECT_EQ(deck->position(), 0) << "a scratch stops at the start of the track";
  const std::vector<float> atStart = deck.render(10);
  EXPECT_TRUE(silent(atStart));
}

TEST(DeckSlot, ReleasingAScratchGoesBackToWhatTheDeckWasDoing) {
  Deck fromPlay;
  fromPlay.load(rampSamples(100000));
  fromPlay->seek(5000);
  fromPlay->play();
  fromPlay.render(100);
  // A target of 0 slows the deck down and does not stop it at once: it runs on for about 380
  // frames past 5100 and comes to a fractional position. The release rounds that to a whole frame,
  // and playing goes on from there.
  fromPlay->scratch(0, true);
  fromPlay.render(2000);
  const double at = fromPlay->position();
  fromPlay->scratch(0, false);
  EXPECT_EQ(fromPlay->state(), PlayState::playing);
  EXPECT_EQ(fromPlay->position(), std::round(at));
  EXPECT_EQ(fromPlay.render(1)[0], static_cast<float>(std::round(at))) << "plays on from the scratch position";

  Deck fromStop;
  fromStop.load(rampSamples(100000));
  fromStop->seek(5000);
  fromStop->scratch(2, true);
  fromStop.render(1000);
  fromStop->play();  // while scratching: play once released
  fromStop->scratch(0, false);
  EXPECT_EQ(fromStop->state(), PlayState::playing);

  Deck paused;
  paused.load(rampSamples(100000));
  paused->play();
  paused->scratch(1, true);
  paused->pause();  // while scratching: stay stopped once released
  paused->scratch(0, false);
  EXPECT_EQ(paused->state(), PlayState::stopped);
}

TEST(DeckSlot, AStreamedTrackCannotBeScratched) {
  Deck deck;
  // The scratch is ignored both while playing and in the preview loop. Between the two checks the
  // deck is paused and its fade rendered to the end, because a deck that still plays would not
  // enter the loop.
  deck.load(rampSamples(100000), {.inMemory = false});
  deck->play();
  deck->scratch(3, true);
  EXPECT_EQ(deck->state(), PlayState::playing);
  deck->previewSeek(100, false);
  deck->pause();
  deck.render(300);
  deck->previewSeek(100, true);
  deck->scratch(3, true);
  EXPECT_EQ(deck->state(), PlayState::previewLoop);
}

// ---- play rate ---------------------------------------------------------------------------------

TEST(DeckSlot, PlayRateIsNudgeTimesPitchWithBothClamped) {
  // Pitch is in percent and limited to 10 either way, and a nudge of any size counts as 4 % up or
  // down by its sign. Together they multiply: pitch 5 with nudge 1 gives 1.04 * 1.05 = 1.092. A
  // pitch that is not a number is taken as 0.
  struct Case {
    float pitch;
    int nudge;
    double rate;
  };
  const std::vector<Case> cases = {
      {0, 0, 1},           {10, 0, 1.1},          {-10, 0, 0.9},        {15, 0, 1.1},
      {-30, 0, 0.9},       {0, 1, 1.04},          {0, -1, 0.96},        {0, 7, 1.04},
      {0, -128, 0.96},     {5, 1, 1.04 * 1.05},   {-10, -1, 0.96 * 0.9}, {NAN, 0, 1},
      {INFINITY, 1, 1.04 * 1.1},
  };
  for (const Case& c : cases) {
    for (const bool keylock : {false, true}) {
      Deck deck;
      deck.load(rampSamples(100000));
      deck->setPitch(c.pitch);
      deck->setNudge(c.nudge);
      deck->setKeylock(keylock);
      EXPECT_NEAR(deck->playRate(), c.rate, 1e-7) << c.pitch << " " << c.nudge;
      deck->play();
      deck.render(1000);
      if (keylock) {
        // With keylock on, the test looks at the rate the stretcher was handed. With it off, the
        // rate shows in how far the deck moves: 1000 frames at 1.092 end at 1092.
        EXPECT_NEAR(deck.stretcher->lastRate, c.rate, 1e-7) << "the stretcher gets the rate";
        continue;
      }
      EXPECT_NEAR(deck->position(), 1000 * c.rate, 1e-6) << c.pitch << " " << c.nudge;
    }
  }
}

TEST(DeckSlot, PitchTakesEffectFromTheNextChunk) {
  Deck deck;
  deck.load(rampSamples(100000));
  deck->play();
  deck.render(256);
  deck->setPitch(10);
  deck.render(256);
  // The first chunk covers 256 frames and the second 256 * 1.1 = 281.6, so the deck is at 537.6.
  // The new rate holds for the whole second chunk, with no slide towards it.
  EXPECT_NEAR(deck->position(), 256 + 256 * 1.1, 1e-6);
}

// ---- end of track and sources with nothing ready -----------------------------------------------

TEST(DeckSlot, ATrackThatEndsWhilePlayingStopsAtItsEnd) {
  for (const bool keylock : {false, true}) {
    Deck deck;
    deck.load(rampSamples(1000));
    deck->setKeylock(keylock);
    deck->seek(900);
    deck->play();
    const std::vector<float> out = deck.render(256);
    EXPECT_FLOAT_EQ(out[0], fadedIn(900, 0));
    // Only 100 frames are left from 900, fewer than the fade-in needs, so the last one heard, 999,
    // has gain 100/240. The resampler plays up to this frame as well, although it waits for two
    // frames ahead when a source is merely not ready.
    EXPECT_FLOAT_EQ(out[2 * 99], fadedIn(999, 99));
    EXPECT_TRUE(silent(out, 100)) << keylock;
    EXPECT_EQ(deck->state(), PlayState::stopped) << keylock;
    EXPECT_EQ(deck->position(), 1000);
    deck->play();
    EXPECT_TRUE(silent(deck.render(256)));
    EXPECT_EQ(deck->state(), PlayState::stopped) << "nothing further, and the deck stays stopped";
  }
}

TEST(DeckSlot, ASourceWithNothingReadyPlaysSilenceAndKeepsPlaying) {
  for (const bool keylock : {false, true}) {
    Deck deck;
    // The track is longer than the 300 frames that are ready, so running dry is not the end and
    // must not stop the deck. Without keylock, frames 298 and 299 are held back and come first
    // once more frames are ready.
    TestSource& source = deck.load(rampSamples(100000), {.readyFrames = 300});
    deck->setKeylock(keylock);
    deck->play();
    const std::vector<float> out = deck.render(512);
    EXPECT_EQ(out[2 * 297], 297.0f);
    EXPECT_TRUE(silent(out, keylock ? 300 : 298)) << "the resampler needs two frames ahead";
    EXPECT_EQ(deck->state(), PlayState::playing);
    source.setReadyFrames(100000);
    const std::vector<float> later = deck.render(4);
    EXPECT_EQ(later[0], keylock ? 300.0f : 298.0f) << "playing goes on where it stopped";
  }
}

// ---- keylock -----------------------------------------------------------------------------------

TEST(DeckSlot, SwitchingKeylockWhilePlayingContinuesWithoutAJump) {
  Deck deck;
  deck.load(rampSamples(100000));
  deck->seek(2000);
  deck->play();
  // The three parts together must form one unbroken ramp from 2000 to 2899, with the fade-in over
  // inside the first part. A frame repeated or skipped at a switch would shift the values after
  // it.
  std::vector<float> all = deck.render(300);
  const std::uint64_t resetsBefore = deck.stretcher->resets;
  deck->setKeylock(true);
  EXPECT_EQ(deck.stretcher->resets, resetsBefore + 1);
  const std::vector<float> on = deck.render(300);
  deck->setKeylock(false);
  const std::vector<float> off = deck.render(300);
  all.insert(all.end(), on.begin(), on.end());
  all.insert(all.end(), off.begin(), off.end());
  for (std::uint64_t i = 0; i < 900; ++i)
    ASSERT_FLOAT_EQ(all[2 * i], fadedIn(static_cast<float>(2000 + i), i)) << i;
  deck->setKeylock(false);
  EXPECT_EQ(deck.render(1)[0], 2900.0f) << "switching to the same setting changes nothing";
}

TEST(DeckSlot, SwitchingKeylockInThePreviewLoopLeavesTheLoopAlone) {
  Deck deck;
  deck.load(rampSamples(100000));
  deck->previewSeek(10000, true);
  // After 1000 frames of the pass, frame 11000 is next, at full gain. The play further down starts
  // from the loop's place, 10000, and not from the frame the pass had reached.
  deck.render(1000);
  deck->setKeylock(true);
  const std::vector<float> after = deck.render(100);
  EXPECT_FLOAT_EQ(after[0], 11000.0f) << "the pass goes on";
  EXPECT_TRUE(deck->keylock());
  deck->play();
  EXPECT_FLOAT_EQ(deck.render(1)[0], fadedIn(10000, 0));
}

// ---- adoption ----------------------------------------------------------------------------------

TEST(DeckSlot, AdoptingASourceStopsTheDeckCuedAtItsStartFrame) {
  struct Case {
    std::uint64_t startFrame;
    bool lengthKnown;
    std::uint64_t cue;  // and position
  };
  // The new track has frames 0 to 9999. A start at or beyond a known length has no frame to play
  // and is taken as 0; with the length unknown, 20000 is kept as given.
  const std::vector<Case> cases = {
      {0, true, 0}, {5000, true, 5000}, {9999, true, 9999}, {10000, true, 0}, {20000, true, 0}, {20000, false, 20000},
  };
  for (const Case& c : cases) {
    Deck deck;
    deck.load(rampSamples(100000));
    // The press that follows gives the old source a cue point at 300 and raises the revision to 1.
    // The adoption replaces the cue point but must leave the revision as it is.
    deck->seek(300);
    deck->cue(true);
    deck->play();
    deck.render(100);
    auto next = std::make_unique<TestSource>(rampSamples(10000), TestSource::Options{.lengthKnown = c.lengthKnown});
    next->startFrame = c.startFrame;
    deck->adoptPendingSource(next.get());
    EXPECT_EQ(deck->state(), PlayState::stopped) << c.startFrame;
    EXPECT_EQ(deck->cueFrame(), c.cue) << c.startFrame;
    EXPECT_EQ(deck->position(), static_cast<double>(c.cue)) << c.startFrame;
    EXPECT_EQ(deck->cueRevision(), 1u) << "loading never counts as setting a cue point";
    deck->play();
    // This pointer is the one already adopted, so the call has to leave the deck playing and its
    // fade-in still at frame 0.
    deck->adoptPendingSource(next.get());
    EXPECT_EQ(deck->state(), PlayState::playing) << "the same source again changes nothing";
    const std::vector<float> out = deck.render(2);
    // A cue point of 20000 lies beyond the track's samples, so there is no frame to compare.
    if (c.cue < 10000) {
      EXPECT_FLOAT_EQ(out[0], fadedIn(static_cast<float>(c.cue), 0)) << c.startFrame;
    }
  }
}

// A source that still searches for its first sound is adopted at frame 0; the deck goes to the
// sound, and makes it its cue point, once the source has it, unless a gesture came first.
TEST(DeckSlot, TakesAStartThatArrivesAfterTheAdoptionUntilTheDeckIsTouched) {
  struct Case {
    const char* name;
    std::function<void(Deck&)> meanwhile;
    api::StartSearch result;
    std::uint64_t position, cue;  // after the result
  };
  const std::vector<Case> cases = {
      {"untouched, found", [](Deck&) {}, api::StartSearch::found, 7000, 7000},
      {"untouched, nothing found", [](Deck&) {}, api::StartSearch::nothing, 0, 0},
      {"pitch and keylock do not count", [](Deck& d) { d->setPitch(2); d->setKeylock(true); },
       api::StartSearch::found, 7000, 7000},
      // Paused 100 frames into the fade-in: the fade-out goes down from there, in 100 frames.
      {"played", [](Deck& d) { d->play(); d.render(100); d->pause(); d.render(fade + 10); },
       api::StartSearch::found, 200, 0},
      {"sought", [](Deck& d) { d->seek(3000); }, api::StartSearch::found, 3000, 0},
      {"cued", [](Deck& d) { d->seek(2000); d->cue(true); d->cue(false); }, api::StartSearch::found, 2000, 2000},
  };
  for (const Case& c : cases) {
    Deck deck;
    auto source = std::make_unique<TestSource>(rampSamples(20000));
    source->startSearch = api::StartSearch::running;
    deck->adoptPendingSource(source.get());
    EXPECT_EQ(deck->position(), 0.0) << c.name;
    c.meanwhile(deck);
    deck->adoptPendingSource(source.get());  // a callback while the search runs changes nothing
    if (c.result == api::StartSearch::found) source->startFrame = 7000;
    source->startSearch = c.result;
    deck->adoptPendingSource(source.get());
    EXPECT_EQ(deck->position(), static_cast<double>(c.position)) << c.name;
    EXPECT_EQ(deck->cueFrame(), c.cue) << c.name;
    EXPECT_EQ(deck->state(), PlayState::stopped) << c.name;
    // A start found by the search moves the cue point without raising the revision; only the press
    // in the last case does that.
    EXPECT_EQ(deck->cueRevision(), std::string(c.name) == "cued" ? 1u : 0u) << c.name;
    // Taken once: a later callback does not move the deck again.
    deck->seek(500);
    deck->adoptPendingSource(source.get());
    EXPECT_EQ(deck->position(), 500.0) << c.name;
  }
}

TEST(DeckSlot, PublishesItsStatus) {
  Deck deck;
  deck.load(rampSamples(96000), {.inMemory = false, .loadProgress = 0.25f});
  // Status times are in seconds: at 48000 frames a second, the press at 24000 gives a cue of 0.5,
  // the loop at 48000 a position of 1.0 and the 96000 frames a duration of 2.0. The press has to
  // come before the preview seek, since in the loop it would set the cue point to 48000 and start
  // a fade.
  deck->seek(24000);
  deck->cue(true);
  deck->setPitch(-3);
  deck->setKeylock(true);
  deck->strip.setVolume(0.5f);
  deck->strip.assign = api::CrossfaderSide::b;
  deck->strip.headphoneCue = true;
  deck->strip.setCueLevel(0.75f);
  deck->previewSeek(48000, true);
  deck->publishStatus();
  const api::DeckStatus& s = deck->status.read();
  EXPECT_EQ(s.deck, api::DeckId{1});
  EXPECT_TRUE(s.loaded);
  EXPECT_FALSE(s.playing) << "the preview loop of a stopped deck";
  EXPECT_EQ(s.volume, 0.5f);
  EXPECT_EQ(s.position, 1.0);
  EXPECT_EQ(s.duration, 2.0);
  EXPECT_EQ(s.cue, 0.5);
  EXPECT_EQ(s.loadProgress, 0.25f);
  EXPECT_EQ(s.cueRevision, 1u);
  EXPECT_EQ(s.pitch, -3.0f);
  EXPECT_TRUE(s.keylock);
  EXPECT_FALSE(s.inMemory);
  EXPECT_EQ(s.crossfaderAssign, api::CrossfaderSide::b);
  EXPECT_TRUE(s.headphoneCue);
  EXPECT_EQ(s.cueLevel, 0.75f);

  // The published playing flag is wider than the playing state: a scratching deck counts as
  // playing when its release will resume play, here because play came before the scratch.
  Deck scratching;
  scratching.load(rampSamples(96000));
  scratching->play();
  scratching->scratch(1, true);
  scratching->publishStatus();
  EXPECT_TRUE(scratching->status.read().playing) << "a scratch that goes back to playing";
  EXPECT_TRUE(scratching->status.read().inMemory);
}

}  // namespace
}  // namespace zel::core::engine::test
