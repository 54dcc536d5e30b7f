// Both time-stretchers, built and warmed up as a deck builds them, then driven on a thread of their
// own as the audio thread drives them: they allocate, free, lock and wait for nothing, from the
// very first call on. The high-quality one also with its steps spread as the engine spreads them,
// granted unevenly and at times not at all, with prepare calls between.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/api/keylock_engine.h"
#include "core/engine/time_stretcher.h"
#include "tests/core/engine/tone_source.h"
#include "tests/support/realtime_harness.h"

namespace zel::core::engine::test {
namespace {

using api::KeylockEngine;

constexpr std::uint32_t sampleRate = 48000;

struct Session {
  std::uint64_t frames = 0;    // frames handed out over the whole session
  int tracksFinished = 0;
};

// Odd and changing periods and rates, out-of-range rates, resets mid-track and during the end, a
// source with nothing ready, two tracks played to their end and calls after the end.
Session runSession(TimeStretcher& stretcher, bool scheduled, ToneSource& source, std::span<float> out) {
  Session session;
  const std::array<std::size_t, 7> periods = {256, 128, 1, 0, 512, 1000, 64};
  const std::array<double, 9> rates = {1.0, 0.5, 2.0, 0.92, 1.08, 3.0, 0.1, 1.0000001, 0.86};
  const auto call = [&](int i) {
    const std::size_t period = periods[static_cast<std::size_t>(i) % periods.size()];
    const double rate = rates[static_cast<std::size_t>(i / 3) % rates.size()];
    if (scheduled) {
      for (int g = i % 11 < 6 ? 0 : i % 3; g > 0; --g) stretcher.grantStep();
      if (i % 7 == 3) {
        stretcher.prepare(source, rate);
        return;
      }
    }
    session.frames += stretcher.process(source, rate, out.first(2 * period));
  };

  stretcher.reset(0);  // the first call after the deck is built primes the stretcher
  for (int i = 0; i < 60; ++i) call(i);
  source.holdBack(5);
  for (int i = 0; i < 10; ++i) call(i);
  for (std::uint64_t frame : {std::uint64_t{20000}, std::uint64_t{5}, std::uint64_t{60000}}) {
    source.seek(frame);
    stretcher.reset(frame);
    for (int i = 0; i < 25; ++i) call(i);
  }
  for (int i = 0; !stretcher.finished() && i < 100000; ++i) call(i);
  session.tracksFinished += stretcher.finished() ? 1 : 0;
  for (int i = 0; i < 5; ++i) call(i);

  source.seek(85000);
  stretcher.reset(85000);
  for (int i = 0; !source.finished() && i < 100000; ++i) call(i);
  source.seek(80000);  // a reset while the end is still inside the stretcher
  stretcher.reset(80000);
  for (int i = 0; !stretcher.finished() && i < 100000; ++i) call(i);
  session.tracksFinished += stretcher.finished() ? 1 : 0;
  return session;
}

struct Kind {
  KeylockEngine engine;
  bool scheduled;  // steps wait for grants, as in the engine
  const char* name;
};

class StretcherRealtime : public ::testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(Engines, StretcherRealtime,
                         ::testing::Values(Kind{KeylockEngine::standard, false, "SoundTouch"},
                                           Kind{KeylockEngine::high, false, "RubberBand"},
                                           Kind{KeylockEngine::high, true, "RubberBandScheduled"}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST_P(StretcherRealtime, ProcessResetRateChangesAndEndAllocateAndLockNothing) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "no harness under sanitizers";
  auto stretcher = makeTimeStretcher(GetParam().engine, sampleRate);
  if (GetParam().scheduled) stretcher->scheduleSteps();
  ToneSource source(Tone{.frames = 2 * sampleRate, .leftHz = 440, .rightHz = 660});
  std::vector<float> out(2 * 1000);
  zel::test::RealtimeCounts counts;
  Session session;
  std::thread audio([&] {
    zel::test::armRealtimeCounters();
    session = runSession(*stretcher, GetParam().scheduled, source, out);
    counts = zel::test::disarmRealtimeCounters();
  });
  audio.join();
  EXPECT_EQ(counts, zel::test::RealtimeCounts{});
  EXPECT_EQ(session.tracksFinished, 2);
  EXPECT_GT(session.frames, std::uint64_t{sampleRate});
}

}  // namespace
}  // namespace zel::core::engine::test
