// Throughput of the lock-free hand-offs between the user-interface thread and the audio thread.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core/api/command_ring.h"
#include "core/api/deck_status.h"
#include "core/api/triple_buffer.h"

namespace zel::core::api {
namespace {

// Each pass pops the command it has just pushed, so the ring never holds more than one and the
// figure is the cost without contention between threads.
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
  // Thread 0 can replace the ring here because the library holds all threads at the start of the
  // loop, so thread 1 must not touch sharedRing before it.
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
  // The library adds up both threads' items, so a command that is pushed and then popped counts as
  // two.
  state.SetItemsProcessed(moved);
}
BENCHMARK(ringTwoThreads)->Threads(2)->UseRealTime();

void tripleBufferWriteRead(benchmark::State& state) {
  TripleBuffer<DeckStatus> buffer;
  double position = 0;
  for (auto _ : state) {
    buffer.writeSlot().position = position;
    buffer.publish();
    // The next value written depends on this read, which chains the passes together.
    position += buffer.read().position + 1;
  }
  benchmark::DoNotOptimize(position);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(tripleBufferWriteRead);

}  // namespace
}  // namespace zel::core::api
