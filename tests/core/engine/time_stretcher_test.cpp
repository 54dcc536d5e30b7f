// Both time-stretchers through the interface the deck uses: keylock keeps the key while the
// duration scales, the position follows what comes out, rates are clamped, the end of a track
// is handed out whole and on time, a source with nothing ready only makes a gap, and a reset
// starts afresh from any state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/api/keylock_engine.h"
#include "core/engine/time_stretcher.h"
#include "tests/core/engine/tone_source.h"

namespace zel::core::engine::test {
namespace {

using api::KeylockEngine;

constexpr std::uint32_t sampleRate = 48000;
// Output frames the end of a track may differ from its length divided by the rate: the expected
// count is rounded once.
constexpr double trimTolerance = 1;

struct Played {
  std::vector<float> output;          // interleaved stereo, every call's frames in order
  std::vector<std::uint64_t> frames;  // frames returned by each call
  std::vector<double> positions;      // position() after each call
};

// Calls process with `period`-frame buffers until the stretcher has finished or `calls` calls
// have been made.
Played play(TimeStretcher& stretcher, api::AudioSource& source, double rate, std::size_t period,
            int calls = 100000) {
  Played played;
  std::vector<float> out(2 * period);
  for (int call = 0; call < calls && !stretcher.finished(); ++call) {
    const std::uint64_t got = stretcher.process(source, rate, out);
    played.frames.push_back(got);
    played.positions.push_back(stretcher.position());
    played.output.insert(played.output.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(2 * got));
  }
  return played;
}

std::uint64_t framesOf(const Played& played) { return played.output.size() / 2; }

std::string engineName(const ::testing::TestParamInfo<KeylockEngine>& info) {
  return info.param == KeylockEngine::high ? "RubberBand" : "SoundTouch";
}

class StretcherTest : public ::testing::TestWithParam<KeylockEngine> {
 protected:
  std::unique_ptr<TimeStretcher> make() const { return makeTimeStretcher(GetParam(), sampleRate); }

  // How far, in source frames, the sound may sit from where the position puts it. Rubber Band
  // keeps its output aligned to a few frames; SoundTouch's overlap-add lets a steady tone drift
  // by a few milliseconds at tempos other than 1.
  double alignmentTolerance() const { return GetParam() == KeylockEngine::high ? 48 : 384; }
};

INSTANTIATE_TEST_SUITE_P(Engines, StretcherTest,
                         ::testing::Values(KeylockEngine::standard, KeylockEngine::high), engineName);

TEST_P(StretcherTest, KeylockKeepsTheKeyWhileTheDurationScales) {
  auto stretcher = make();
  for (double rate : {0.92, 1.0, 1.08}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    const Tone tone{.frames = 2 * sampleRate + 77, .leftHz = 440, .rightHz = 330};
    ToneSource source(tone);
    stretcher->reset(0);
    const Played played = play(*stretcher, source, rate, 256);
    ASSERT_TRUE(stretcher->finished());

    EXPECT_NEAR(static_cast<double>(framesOf(played)), static_cast<double>(tone.frames) / rate, trimTolerance);
    EXPECT_NEAR(measuredFrequency(played.output, 0, sampleRate), 440, 440 * 0.005);
    EXPECT_NEAR(measuredFrequency(played.output, 1, sampleRate), 330, 330 * 0.005);
    // The tone lasts to the track's last frame, so the output's last frames hold it, not silence.
    EXPECT_GT(channelRms(played.output, 0, framesOf(played) - 1024, 1024), 0.2);
  }
}

// A tone that starts after a second of silence comes out where the position says it does, after a
// reset anywhere before it, and the position is the reset frame until output comes.
TEST_P(StretcherTest, TheSoundComesOutWhereThePositionSays) {
  auto stretcher = make();
  const std::uint64_t toneStart = sampleRate;
  ToneSource source(Tone{.frames = 3 * sampleRate, .silentFrames = toneStart});
  for (double rate : {0.92, 1.0, 1.08}) {
    for (std::uint64_t start : {std::uint64_t{0}, std::uint64_t{30000}}) {
      SCOPED_TRACE("rate " + std::to_string(rate) + ", from frame " + std::to_string(start));
      source.seek(start);
      stretcher->reset(start);
      EXPECT_EQ(stretcher->position(), static_cast<double>(start));

      const Played played = play(*stretcher, source, rate, 256, 400);
      const std::uint64_t onset = onsetFrame(played.output, 0.25f);
      ASSERT_LT(onset, framesOf(played));
      const double expectedOnset = static_cast<double>(toneStart - start) / rate;
      EXPECT_NEAR(static_cast<double>(onset), expectedOnset, alignmentTolerance() / rate);

      // The call that handed out the onset began at or before the tone and ended at or after it.
      std::size_t call = 0;
      std::uint64_t handed = played.frames[0];
      while (handed <= onset) handed += played.frames[++call];
      const double before = call == 0 ? static_cast<double>(start) : played.positions[call - 1];
      EXPECT_LE(before, static_cast<double>(toneStart) + alignmentTolerance());
      EXPECT_GE(played.positions[call], static_cast<double>(toneStart) - alignmentTolerance());
    }
  }
}

// Out-of-range rates play exactly as the nearest limit: the same output from the same source
// frames.
TEST_P(StretcherTest, RatesOutsideTheRangeAreClampedToIt) {
  struct Case {
    double asked;
    double playedAs;
  };
  const std::vector<Case> cases = {
      {3, 2},
      {100, 2},
      {std::numeric_limits<double>::infinity(), 2},
      {0.1, 0.5},
      {0, 0.5},
      {-1, 0.5},
      {std::numeric_limits<double>::quiet_NaN(), 1},
  };
  auto asked = make();
  auto limit = make();
  const Tone tone{.frames = sampleRate};
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.asked));
    ToneSource askedSource(tone);
    ToneSource limitSource(tone);
    asked->reset(0);
    limit->reset(0);
    const Played a = play(*asked, askedSource, c.asked, 256, 40);
    const Played b = play(*limit, limitSource, c.playedAs, 256, 40);
    EXPECT_EQ(a.output, b.output);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(askedSource.framesRead(), limitSource.framesRead());
    EXPECT_GT(framesOf(a), 0u);
  }
}

// Every call hands out a full buffer until the track's last frame, which comes out before
// finished() turns true; then nothing more comes. Periods and lengths are odd on purpose.
TEST_P(StretcherTest, TheEndOfATrackIsHandedOutWholeAndOnTime) {
  struct Case {
    double rate;
    std::size_t period;
    std::uint64_t length;
  };
  const std::vector<Case> cases = {
      {0.5, 256, 24001}, {2.0, 256, 48003}, {0.92, 1037, 30011}, {1.08, 64, 30011},
      {1.0, 4096, 20000}, {1.0, 256, 100},  {1.5, 128, 1},       {1.0, 256, 0},
  };
  auto stretcher = make();
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + ", period " + std::to_string(c.period) +
                 ", length " + std::to_string(c.length));
    ToneSource source(Tone{.frames = c.length});
    stretcher->reset(0);
    const Played played = play(*stretcher, source, c.rate, c.period);
    ASSERT_TRUE(stretcher->finished());

    EXPECT_NEAR(static_cast<double>(framesOf(played)), static_cast<double>(c.length) / c.rate, trimTolerance);
    for (std::size_t call = 0; call + 1 < played.frames.size(); ++call)
      ASSERT_EQ(played.frames[call], c.period) << "a gap before the end, in call " << call;
    EXPECT_LE(stretcher->position(), static_cast<double>(c.length));
    EXPECT_GE(stretcher->position(), static_cast<double>(c.length) - 2 * c.rate);
    // Within the deck's own range both libraries hold a steady tone to its end; at half speed
    // SoundTouch's overlap-add may splice in silence near the end, with or without its flush().
    const bool deckRange = std::fabs(c.rate - 1) <= 0.14;
    if (deckRange && framesOf(played) >= 4096) {
      EXPECT_GT(channelRms(played.output, 0, framesOf(played) - 1024, 1024), 0.2) << "the tail was lost";
    }

    std::vector<float> out(2 * c.period, 7.0f);
    EXPECT_EQ(stretcher->process(source, c.rate, out), 0u);
    EXPECT_TRUE(stretcher->finished());
  }
}

// While the source has nothing ready the stretcher hands out less, even nothing, but the track
// goes on: afterwards the output continues and the whole track still comes out.
TEST_P(StretcherTest, ASourceWithNothingReadyOnlyMakesAGap) {
  auto stretcher = make();
  const Tone tone{.frames = sampleRate};
  const double rate = 1.08;
  ToneSource source(tone);
  source.seek(1000);
  stretcher->reset(1000);
  source.holdBack(3);

  Played played = play(*stretcher, source, rate, 256, 3);
  EXPECT_EQ(played.frames, (std::vector<std::uint64_t>{0, 0, 0}));
  EXPECT_EQ(stretcher->position(), 1000.0);
  EXPECT_FALSE(stretcher->finished());

  Played more = play(*stretcher, source, rate, 256, 20);
  EXPECT_EQ(more.frames.back(), 256u);
  source.holdBack(40);  // longer than anything the stretcher holds
  const Played gap = play(*stretcher, source, rate, 256, 40);
  EXPECT_FALSE(stretcher->finished());
  EXPECT_EQ(gap.frames.back(), 0u);
  EXPECT_LT(framesOf(gap), 40u * 256);

  const Played rest = play(*stretcher, source, rate, 256);
  ASSERT_TRUE(stretcher->finished());
  const std::uint64_t total = framesOf(more) + framesOf(gap) + framesOf(rest);
  EXPECT_NEAR(static_cast<double>(total), static_cast<double>(tone.frames - 1000) / rate, trimTolerance);
}

// A reset mid-track, while the end is being handed out, after the end, and several in a row: each
// time the position is the new frame and the rest of the track from there comes out whole.
TEST_P(StretcherTest, AResetStartsAfreshFromAnyState) {
  auto stretcher = make();
  const Tone tone{.frames = 2 * sampleRate};
  const double rate = 0.92;
  ToneSource source(tone);
  std::vector<float> out(2 * 256);

  const auto restartAt = [&](std::uint64_t frame) {
    source.seek(frame);
    stretcher->reset(frame);
    EXPECT_EQ(stretcher->position(), static_cast<double>(frame));
    EXPECT_FALSE(stretcher->finished());
  };
  const auto playsToTheEndFrom = [&](std::uint64_t frame) {
    const Played played = play(*stretcher, source, rate, 256);
    EXPECT_TRUE(stretcher->finished());
    EXPECT_NEAR(static_cast<double>(framesOf(played)), static_cast<double>(tone.frames - frame) / rate,
                trimTolerance);
  };

  stretcher->reset(0);
  play(*stretcher, source, rate, 256, 30);
  restartAt(60000);
  playsToTheEndFrom(60000);

  restartAt(0);
  playsToTheEndFrom(0);

  restartAt(90000);
  while (!source.finished()) stretcher->process(source, rate, out);
  ASSERT_FALSE(stretcher->finished()) << "the end is still inside the stretcher";
  restartAt(50000);
  restartAt(70000);
  restartAt(80000);
  playsToTheEndFrom(80000);
}

// ---- the high-quality stretcher's steps, spread as the engine spreads them ----------------------

// When the steps are granted: before every call (prepare calls first, as for a stopped deck),
// `grants(call)` steps, counting prepare and process calls together.
struct Schedule {
  const char* name;
  int waitingCalls;  // prepare calls before the first process call
  int (*grants)(int call);
};

const std::vector<Schedule>& schedules() {
  static const std::vector<Schedule> all = {
      {"two steps a call", 0, [](int) { return 2; }},
      {"one step a call", 0, [](int) { return 1; }},
      {"one step every fourth call", 0, [](int call) { return call % 4 == 0 ? 1 : 0; }},
      {"no step granted", 0, [](int) { return 0; }},
      {"ready while stopped", 12, [](int) { return 1; }},
  };
  return all;
}

std::unique_ptr<TimeStretcher> scheduledRubberBand() {
  auto stretcher = makeRubberBandStretcher(sampleRate);
  stretcher->scheduleSteps();
  return stretcher;
}

// Plays up to `calls` process calls of `period` frames under `schedule`.
Played playScheduled(TimeStretcher& stretcher, api::AudioSource& source, double rate, std::size_t period,
                     const Schedule& schedule, int calls = 100000) {
  for (int call = 0; call < schedule.waitingCalls; ++call) {
    for (int g = schedule.grants(call); g > 0; --g) stretcher.grantStep();
    stretcher.prepare(source, rate);
  }
  Played played;
  std::vector<float> out(2 * period);
  for (int call = 0; call < calls && !stretcher.finished(); ++call) {
    for (int g = schedule.grants(schedule.waitingCalls + call); g > 0; --g) stretcher.grantStep();
    const std::uint64_t got = stretcher.process(source, rate, out);
    played.frames.push_back(got);
    played.positions.push_back(stretcher.position());
    played.output.insert(played.output.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(2 * got));
  }
  return played;
}

// The first frame from which two outputs agree sample for sample to the end of the shorter.
std::uint64_t agreeFrom(const std::vector<float>& a, const std::vector<float>& b) {
  std::size_t samples = std::min(a.size(), b.size());
  while (samples > 0 && a[samples - 1] == b[samples - 1]) --samples;
  return (samples + 1) / 2;
}

// A step makes the same output whenever it runs: once the bridge after the reset has handed over,
// the output is the ungranted stretcher's sample for sample, and the position never differs.
TEST(RubberBandSteps, GrantedAtAnyTimeTheyLeaveTheSoundAndThePositionAsTheyWere) {
  const Tone tone{.frames = 3 * sampleRate, .leftHz = 440, .rightHz = 330};
  for (const double rate : {0.92, 1.0, 1.08}) {
    auto reference = makeRubberBandStretcher(sampleRate);
    ToneSource referenceSource(tone);
    referenceSource.seek(20000);
    reference->reset(20000);
    const Played expected = play(*reference, referenceSource, rate, 256, 200);
    for (const Schedule& schedule : schedules()) {
      SCOPED_TRACE(std::string(schedule.name) + ", rate " + std::to_string(rate));
      auto scheduled = scheduledRubberBand();
      ToneSource source(tone);
      source.seek(20000);
      scheduled->reset(20000);
      EXPECT_EQ(scheduled->position(), 20000.0);
      const Played played = playScheduled(*scheduled, source, rate, 256, schedule, 200);

      ASSERT_EQ(played.frames, expected.frames) << "every call hands out a full buffer";
      for (std::size_t call = 0; call < played.positions.size(); ++call)
        ASSERT_NEAR(played.positions[call], expected.positions[call], 1e-6) << "call " << call;
      const std::uint64_t from = agreeFrom(played.output, expected.output);
      if (schedule.waitingCalls > 0) {
        EXPECT_EQ(from, 0u) << "a deck that got ready while stopped needs no bridge";
      } else {
        // The bridge lasts until the steps catch up, a few calls; starved of grants, until it is
        // 8192 source frames ahead and then about as long again.
        const bool starved = schedule.grants(1) == 0;
        EXPECT_LT(static_cast<double>(from), starved ? 3 * 8192 / rate : 8 * 256);
        EXPECT_GT(from, 0u);
      }
    }
  }
}

// Until the steps have caught up after a seek, the bridge plays the source from the new frame on,
// at the rate: at rate 1 exactly the source's frames.
TEST(RubberBandSteps, AfterASeekTheBridgePlaysTheSourceFromThere) {
  const Tone tone{.frames = 2 * sampleRate, .leftHz = 440, .rightHz = 330};
  auto stretcher = scheduledRubberBand();
  ToneSource source(tone);
  ToneSource original(tone);
  for (const std::uint64_t target : {std::uint64_t{0}, std::uint64_t{31234}}) {
    SCOPED_TRACE("seek to " + std::to_string(target));
    source.seek(target);
    stretcher->reset(target);
    const Played played = playScheduled(*stretcher, source, 1.0, 128, schedules()[3], 20);
    std::vector<float> expected(played.output.size());
    original.seek(target);
    ASSERT_EQ(original.read(expected), expected.size() / 2);
    EXPECT_EQ(played.output, expected);
    EXPECT_EQ(stretcher->position(), static_cast<double>(target + 20 * 128));
  }
}

// Away from rate 1 the bridge and the stretcher's output differ in phase: the hand-over fades from
// one to the other, so no sample jumps further than the tone itself moves from one to the next.
TEST(RubberBandSteps, TheHandOverFromTheBridgeIsSmooth) {
  const Tone tone{.frames = 2 * sampleRate, .leftHz = 440, .rightHz = 330};
  for (const double rate : {0.92, 1.08}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    auto stretcher = scheduledRubberBand();
    ToneSource source(tone);
    source.seek(12345);
    stretcher->reset(12345);
    const Played played = playScheduled(*stretcher, source, rate, 128, schedules()[1], 60);
    // The fastest the tone moves: amplitude x 2 pi f per frame, at the bridge's raised pitch.
    const double slope = 0.5 * 2 * 3.14159265 * 440 * std::max(rate, 1.0) / sampleRate;
    double jump = 0;
    for (std::size_t i = 2; i < played.output.size(); i += 2)
      jump = std::max(jump, static_cast<double>(std::fabs(played.output[i] - played.output[i - 2])));
    EXPECT_LT(jump, 1.25 * slope);
  }
}

// Output made before a rate change stands for the source frames of the old rate: the position
// moves by those until the queue has handed them out.
TEST(RubberBandSteps, ARateChangeMovesThePositionFromTheFramesMadeBeforeIt) {
  const Tone tone{.frames = 2 * sampleRate};
  auto stretcher = scheduledRubberBand();
  ToneSource source(tone);
  stretcher->reset(0);
  playScheduled(*stretcher, source, 1.0, 128, schedules()[0], 40);  // the queue holds steps ahead
  std::vector<float> out(2 * 128);
  const double before = stretcher->position();
  ASSERT_EQ(stretcher->process(source, 2.0, out), 128u);
  EXPECT_NEAR(stretcher->position() - before, 128.0, 1e-9) << "frames made at rate 1";
}

// Every schedule hands out the end of a track whole and on time, also when the track ends inside
// the bridge, and a source with nothing ready only makes a gap.
TEST(RubberBandSteps, UnderEveryScheduleTheTrackEndsWholeAndOnTime) {
  struct Case {
    double rate;
    std::size_t period;
    std::uint64_t length;
    std::uint64_t start;
    int heldReads;  // reads right after the reset that give nothing
  };
  const std::vector<Case> cases = {
      {1.08, 256, 30011, 0, 0}, {0.92, 128, 24001, 3000, 0}, {1.0, 256, 20000, 19000, 0},
      {1.5, 128, 1, 0, 0},      {1.0, 256, 0, 0, 0},         {1.08, 256, 30011, 9000, 3},
      {2.0, 4096, 200000, 0, 0},  // a bridge that fills the input stage within one call
  };
  auto stretcher = scheduledRubberBand();
  for (const Schedule& schedule : schedules()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(schedule.name) + ", rate " + std::to_string(c.rate) + ", length " +
                   std::to_string(c.length) + ", from " + std::to_string(c.start));
      ToneSource source(Tone{.frames = c.length});
      source.seek(c.start);
      stretcher->reset(c.start);
      source.holdBack(c.heldReads);
      const Played played = playScheduled(*stretcher, source, c.rate, c.period, schedule);
      ASSERT_TRUE(stretcher->finished());

      const double remaining = static_cast<double>(std::max(c.length, c.start) - c.start);
      EXPECT_NEAR(static_cast<double>(framesOf(played)), remaining / c.rate, trimTolerance);
      std::size_t call = 0;
      while (call < played.frames.size() && played.frames[call] == 0) ++call;
      if (c.heldReads == 0 && !played.output.empty()) {
        EXPECT_EQ(call, 0u) << "no gap at the start";
      }
      for (; call + 1 < played.frames.size(); ++call)
        ASSERT_EQ(played.frames[call], c.period) << "a gap before the end, in call " << call;
      EXPECT_LE(stretcher->position(), static_cast<double>(c.length));
      EXPECT_GE(stretcher->position(), static_cast<double>(c.length) - 2 * c.rate);
      std::vector<float> out(2 * c.period);
      EXPECT_EQ(stretcher->process(source, c.rate, out), 0u);
    }
  }
}

TEST(MakeTimeStretcher, GivesTheKindAskedAndSoundTouchForAnyOther) {
  struct Case {
    std::uint8_t engine;
    std::unique_ptr<TimeStretcher> (*same)(std::uint32_t);
  };
  const std::vector<Case> cases = {
      {0, makeSoundTouchStretcher},
      {1, makeRubberBandStretcher},
      {7, makeSoundTouchStretcher},
  };
  const Tone tone{.frames = sampleRate, .leftHz = 440, .rightHz = 550};
  for (const Case& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.engine));
    auto made = makeTimeStretcher(static_cast<KeylockEngine>(c.engine), sampleRate);
    auto expected = c.same(sampleRate);
    ToneSource madeSource(tone);
    ToneSource expectedSource(tone);
    EXPECT_EQ(play(*made, madeSource, 1.05, 256, 30).output, play(*expected, expectedSource, 1.05, 256, 30).output);
  }
  EXPECT_EQ(availableKeylockEngines(), (std::vector<KeylockEngine>{KeylockEngine::standard, KeylockEngine::high}));
}

}  // namespace
}  // namespace zel::core::engine::test
