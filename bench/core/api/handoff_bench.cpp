// Throughput of the lock-free hand-offs between the user-interface thread and the audio thread,
// and of folding a decoded chunk into the track peaks.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "core/api/command_ring.h"
#include "core/api/deck_status.h"
#include "core/api/track_peaks.h"
#include "core/api/triple_buffer.h"

namespace zel::core::api {
namespace {

void ringPushPopOneThread(benchmark::State& state) {
  CommandRing ring;
  EngineCommand out;
  for (auto _ : state) {
    ring.push(VolumeCommand{DeckId{1}, 0.5f});
    ring.pop(out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ringPushPopOneThread);

// Thread 0 produces and thread 1 consumes, each counting its successful operations.
CommandRing* sharedRing = nullptr;
void ringTwoThreads(benchmark::State& state) {
  static std::unique_ptr<CommandRing> ring;
  if (state.thread_index() == 0) {
    ring = std::make_unique<CommandRing>();
    sharedRing = ring.get();
  }
  std::int64_t moved = 0;
  EngineCommand out;
  for (auto _ : state) {
    if (state.thread_index() == 0) moved += sharedRing->push(PitchCommand{DeckId{1}, 1.0f});
    else moved += sharedRing->pop(out);
  }
  state.SetItemsProcessed(moved);
}
BENCHMARK(ringTwoThreads)->Threads(2)->UseRealTime();

void tripleBufferWriteRead(benchmark::State& state) {
  TripleBuffer<DeckStatus> buffer;
  double position = 0;
  for (auto _ : state) {
    buffer.writeSlot().position = position;
    buffer.publish();
    position += buffer.read().position + 1;
  }
  benchmark::DoNotOptimize(position);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(tripleBufferWriteRead);

// One decoded chunk of 65536 frames folded into the peaks; items are frames.
void trackPeaksChunk(benchmark::State& state) {
  constexpr std::size_t frames = 65536;
  std::vector<float> chunk(frames * 2);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = std::sin(static_cast<float>(i) * 0.01f);
  TrackPeaks peaks(frames * 64, 48000);
  std::uint64_t start = 0;
  for (auto _ : state) {
    peaks.update(start, chunk);
    start = (start + frames) % (frames * 64);
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(trackPeaksChunk);

}  // namespace
}  // namespace zel::core::api
