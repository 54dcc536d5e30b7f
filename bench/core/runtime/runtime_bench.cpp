// Prints how long the user-interface thread waits in the core's slow calls: loading a track (with
// and without the first-sound search, which decodes up to 1,440,000 frames a second time) per
// format, and adding a deck (which builds and warms up its time-stretcher) per keylock engine.
// The core runs on SDL's dummy driver, started, as in the program.
//   build/default/bench/core/runtime/zel_runtime_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/runtime/runtime_core.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::core::api::DeckId;
using zel::core::api::KeylockEngine;
using zel::core::api::LoadOptions;
using zel::test::AudioFileType;

constexpr std::uint32_t fileRate = 44100;  // converted to the device's 48000 Hz
constexpr int runs = 7;

template <class Work>
double medianMilliseconds(Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::unique_ptr<zel::core::runtime::RuntimeCore> startedCore(KeylockEngine keylock) {
  zel::core::api::RuntimeConfig config;
  config.nullBackend = true;
  config.keylock = keylock;
  auto core = zel::core::runtime::RuntimeCore::create(config);
  if (!core) {
    std::printf("cannot create the core: %s\n", core.error().c_str());
    return nullptr;
  }
  if (auto started = (*core)->start(); !started) std::printf("%s\n", started.error().c_str());
  return std::move(*core);
}

}  // namespace

int main() {
  zel::test::TempDir dir;
  // Five minutes: 20 s of silence, then a tone (the search finds it at 20 s).
  const auto track = zel::test::concat(zel::test::silence(20ull * fileRate, fileRate),
                                       zel::test::tone(280ull * fileRate, 440, 0.5f, fileRate));
  const auto silentIntro = zel::test::concat(zel::test::silence(40ull * fileRate, fileRate),
                                             zel::test::tone(20ull * fileRate, 440, 0.5f, fileRate));

  {
    auto core = startedCore(KeylockEngine::standard);
    if (!core) return 1;
    const DeckId deck = core->addDeck();
    std::printf("loadTrack, median of %d, ms (5-minute track at %u Hz, device at 48000 Hz)\n", runs, fileRate);
    std::printf("%-12s %10s %12s %14s %16s\n", "format", "plain", "cue 60 s", "search 20 s", "search, none");
    for (const AudioFileType type : {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                                     AudioFileType::mp3}) {
      const auto path = dir.file(std::string("track") + std::string(zel::test::extensionOf(type)));
      const auto silentPath = dir.file(std::string("silent") + std::string(zel::test::extensionOf(type)));
      zel::test::writeAudioFile(path, track, type);
      zel::test::writeAudioFile(silentPath, silentIntro, type);
      const auto load = [&](const std::filesystem::path& file, const LoadOptions& options) {
        return medianMilliseconds([&] {
          if (auto loaded = core->loadTrack(deck, file, options); !loaded) std::printf("%s\n", loaded.error().c_str());
        });
      };
      LoadOptions cue;
      cue.cueSeconds = 60;
      LoadOptions search;
      search.findFirstSound = true;
      std::printf("%-12s %10.2f %12.2f %14.2f %16.2f\n", std::string(zel::test::nameOf(type)).c_str(),
                  load(path, {}), load(path, cue), load(path, search), load(silentPath, search));
    }
  }

  std::printf("\naddDeck, median of %d, ms\n", runs);
  for (const KeylockEngine engine : {KeylockEngine::standard, KeylockEngine::high}) {
    auto core = startedCore(engine);
    if (!core) return 1;
    const double ms = medianMilliseconds([&] { core->addDeck(); });
    std::printf("%-12s %10.2f\n", engine == KeylockEngine::high ? "high" : "standard", ms);
  }
  return 0;
}
