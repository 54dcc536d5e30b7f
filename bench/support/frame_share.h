#pragma once

// Frame benchmarks report what one frame costs as a share of a 60 Hz frame ("frame_share": 1
// would use the whole frame).

#include <benchmark/benchmark.h>

#include <chrono>

namespace zel::bench {

// Runs the frames and sets the counter. It times the frames itself: the library's own figures
// cannot be read inside the benchmark.
template <typename Frame>
void runFrames(benchmark::State& state, Frame frame) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) * 60;
}

}  // namespace zel::bench
