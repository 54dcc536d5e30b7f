// Folding a decoded chunk into the track peaks, as the memory track's loader does per chunk.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/api/track_peaks.h"
#include "core/decode/band_peak_filter.h"

namespace zel::core::decode {
namespace {

// One decoded chunk of 65536 frames folded into the peaks; items are frames.
void trackPeaksChunk(benchmark::State& state) {
  constexpr std::size_t frames = 65536;
  std::vector<float> chunk(frames * 2);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = std::sin(static_cast<float>(i) * 0.01f);
  api::TrackPeaks peaks(frames * 64);
  BandPeakFilter filter(48000);
  std::uint64_t start = 0;
  for (auto _ : state) {
    filter.update(peaks, start, chunk);
    start = (start + frames) % (frames * 64);
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(trackPeaksChunk);

}  // namespace
}  // namespace zel::core::decode
