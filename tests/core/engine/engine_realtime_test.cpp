// The engine's callbacks, driven through a scripted session on a thread of their own, allocate,
// free, lock and wait for nothing: every command in every state, on test sources (in memory,
// streamed, still decoding, of unknown length) and on real memory tracks and streams, through both
// keylock engines, with ends of the track, scratch, preview and two and four channels.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/engine.h"
#include "tests/core/engine/scripted_session.h"
#include "tests/core/engine/test_source.h"
#include "tests/core/engine/track_files.h"
#include "tests/support/realtime_harness.h"

namespace zel::core::engine::test {
namespace {

using SourceMaker = std::function<std::unique_ptr<api::AudioSource>(int kind)>;

// Runs the session twice on an audio thread of its own, handing every deck a new source in
// between (so that adoption is counted too; the second time with keylock off only), and returns
// what that thread counted.
zel::test::RealtimeCounts countSession(Engine& engine, const SourceMaker& makeSource, int kinds) {
  api::CommandRing* ring = engine.createCommandRing();
  std::vector<api::DeckId> decks;
  for (int kind = 0; kind < kinds; ++kind) decks.push_back(engine.addDeck());
  std::vector<float> device(engine.config().channels * 600);
  zel::test::RealtimeCounts total;
  double sum = 0;
  for (int round = 0; round < 2; ++round) {
    for (int kind = 0; kind < kinds; ++kind) engine.setDeckSource(decks[static_cast<std::size_t>(kind)], makeSource(kind));
    std::thread audio([&] {
      zel::test::armRealtimeCounters();
      sum += ScriptedSession(engine, *ring, decks, device).run(round == 0);
      const zel::test::RealtimeCounts counts = zel::test::disarmRealtimeCounters();
      total.allocations += counts.allocations;
      total.frees += counts.frees;
      total.locks += counts.locks;
      total.waits += counts.waits;
    });
    audio.join();
    engine.collectGarbage();
  }
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_NE(sum, 0) << "the session played something";
  return total;
}

Engine::StretcherMaker testStretcherMaker() {
  return [](api::KeylockEngine, std::uint32_t) -> std::unique_ptr<TimeStretcher> {
    return std::make_unique<TestStretcher>();
  };
}

// 0 in memory, 1 streamed, 2 still decoding, 3 of unknown length.
std::unique_ptr<api::AudioSource> testSource(int kind) {
  const std::vector<float> samples = toneSamples(3 * 48000, 0.4f, 0.005);
  switch (kind) {
    case 0: return std::make_unique<TestSource>(samples);
    case 1: return std::make_unique<TestSource>(samples, TestSourceOptions{.inMemory = false, .emptyReadsAfterSeek = 1});
    case 2: return std::make_unique<TestSource>(samples, TestSourceOptions{.readyFrames = 40000, .loadProgress = 0.3f});
    default: return std::make_unique<TestSource>(samples, TestSourceOptions{.inMemory = false, .lengthKnown = false});
  }
}

TEST(EngineRealtime, ASessionWithTestSourcesAllocatesFreesAndLocksNothing) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "no harness under sanitizers";
  for (const std::uint64_t channels : {2u, 4u}) {
    Engine engine({.sampleRate = 48000, .blockFrames = 128, .channels = channels}, testStretcherMaker());
    EXPECT_EQ(countSession(engine, testSource, 4), zel::test::RealtimeCounts{}) << channels << " channels";
  }
}

// Real tracks, decoding on their own threads while the session plays them: 0 a WAV file in memory,
// 1 the same streamed, 2 a FLAC file in memory, 3 an MP3 file streamed.
class RealTracks {
 public:
  RealTracks() {
    const zel::test::TestAudio audio = zel::test::tone(3 * trackRate, 330, 0.4f, trackRate);
    wav_ = writeTrack(dir_, "tone", audio, zel::test::AudioFileType::wav);
    flac_ = writeTrack(dir_, "tone", audio, zel::test::AudioFileType::flac);
    mp3_ = writeTrack(dir_, "tone", audio, zel::test::AudioFileType::mp3);
  }
  std::unique_ptr<api::AudioSource> operator()(int kind) const {
    switch (kind) {
      case 0: return openTrack(wav_, false);
      case 1: return openTrack(wav_, true);
      case 2: return openTrack(flac_, false);
      default: return openTrack(mp3_, true);
    }
  }

 private:
  zel::test::TempDir dir_;
  std::filesystem::path wav_, flac_, mp3_;
};

// Real tracks through the real stretchers of both keylock engines, on four channels.
class EngineRealtimeKeylock : public ::testing::TestWithParam<api::KeylockEngine> {};

INSTANTIATE_TEST_SUITE_P(Engines, EngineRealtimeKeylock,
                         ::testing::Values(api::KeylockEngine::standard, api::KeylockEngine::high),
                         [](const auto& info) { return info.param == api::KeylockEngine::high ? "high" : "standard"; });

TEST_P(EngineRealtimeKeylock, ASessionWithRealTracksAllocatesFreesAndLocksNothing) {
  if (!zel::test::realtimeHarnessAvailable()) GTEST_SKIP() << "no harness under sanitizers";
  const RealTracks tracks;
  Engine engine({.sampleRate = trackRate, .blockFrames = 128, .channels = 4, .keylock = GetParam()});
  EXPECT_EQ(countSession(engine, std::cref(tracks), 4), zel::test::RealtimeCounts{});
}

}  // namespace
}  // namespace zel::core::engine::test
