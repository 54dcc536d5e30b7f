// The mixer's cost per chunk: every strip into the buses, the master section, the headphones and
// the interleaving into a four-channel device buffer, as the engine runs them. Items are frames,
// so items_per_second is frames mixed per second; `realtime` is how many times faster than a
// 48 kHz device needs them.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/engine/channel_strip.h"
#include "core/engine/crossfader.h"
#include "core/engine/headphone_section.h"
#include "core/engine/interleave_output.h"
#include "core/engine/master_section.h"

namespace zel::core::engine {
namespace {

constexpr std::uint32_t rate = 48000;
constexpr std::size_t channels = 4;

void mixerChunk(benchmark::State& state) {
  const auto decks = static_cast<std::size_t>(state.range(0));
  const auto frames = static_cast<std::size_t>(state.range(1));
  std::vector<ChannelStrip> strips(decks, ChannelStrip(rate));
  std::vector<std::vector<float>> chunks(decks, std::vector<float>(2 * frames));
  for (std::size_t d = 0; d < decks; ++d) {
    for (std::size_t i = 0; i < 2 * frames; ++i)
      chunks[d][i] = 0.4f * std::sin(0.01f * static_cast<float>(i * (d + 1)));
    strips[d].assign = static_cast<api::CrossfaderSide>(d % 3);
    strips[d].headphoneCue = d % 2 == 0;
  }
  Crossfader crossfader;
  MasterSection master(rate);
  HeadphoneSection headphones(rate);
  headphones.setMix(0.5f);
  std::vector<float> masterBus(2 * frames), cueBus(2 * frames), headphoneBuffer(2 * frames);
  std::vector<float> device(channels * frames);

  float position = -1;
  for (auto _ : state) {
    // A moving fader and volume, so every chunk ramps as it does while a DJ mixes.
    position = position >= 1 ? -1 : position + 0.01f;
    crossfader.setPosition(position);
    strips[0].setVolume(0.5f + 0.5f * position);
    std::fill(masterBus.begin(), masterBus.end(), 0.0f);
    std::fill(cueBus.begin(), cueBus.end(), 0.0f);
    for (std::size_t d = 0; d < decks; ++d) strips[d].process(chunks[d], masterBus, cueBus, crossfader);
    master.process(masterBus);
    headphones.process(cueBus, masterBus, headphoneBuffer);
    interleaveOutput(device, masterBus, headphoneBuffer, channels);
    benchmark::DoNotOptimize(device.data());
    benchmark::ClobberMemory();
  }
  const auto total = static_cast<double>(state.iterations()) * static_cast<double>(frames);
  state.SetItemsProcessed(static_cast<std::int64_t>(total));
  state.counters["realtime"] = benchmark::Counter(total / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(mixerChunk)->ArgNames({"strips", "frames"})->ArgsProduct({{2, 8}, {128, 256}});

}  // namespace
}  // namespace zel::core::engine
