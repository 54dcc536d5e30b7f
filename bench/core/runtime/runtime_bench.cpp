// Prints how long the user-interface thread waits in the core's slow calls: loading a track per
// format, plain, at a cue point and with the first-sound search (which runs on the track's own
// decoding thread), and adding a deck (which builds and warms up its time-stretcher) per keylock
// engine. Loads follow one another at once, so each also frees the track before it while that
// one still decodes. Then, for the loads that return before everything is known, how long after
// the load the deck stands at the first sound and an MP3 without a frame count in its header has
// its exact length. The core runs on SDL's dummy driver, started, as in the program.
//   build/default/bench/core/runtime/zel_runtime_bench

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/decode/open_decoder.h"
#include "core/runtime/runtime_core.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::core::api::DeckId;
using zel::core::api::DeckStatus;
using zel::core::api::KeylockEngine;
using zel::core::api::LoadOptions;
using zel::test::AudioFileType;

constexpr std::uint32_t fileRate = 44100;    // converted to the device's rate
constexpr std::uint32_t deviceRate = 48000;  // what the dummy driver gives
constexpr int runs = 7;
constexpr double frameBudgetMilliseconds = 16;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Times {
  double median = 0;
  double worst = 0;
};

Times timesOf(const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(millisecondsSince(start));
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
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

// Milliseconds from the start of a load until the deck's status satisfies `done`; -1 after 5 s.
double untilDeck(zel::core::runtime::RuntimeCore& core, DeckId deck, const std::filesystem::path& file,
                 const LoadOptions& options, const std::function<bool(const DeckStatus&)>& done) {
  const auto start = Clock::now();
  if (auto loaded = core.loadTrack(deck, file, options); !loaded) {
    std::printf("%s\n", loaded.error().c_str());
    return -1;
  }
  while (millisecondsSince(start) < 5000) {
    if (done(core.deckStatus(deck)->read())) return millisecondsSince(start);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return -1;
}

}  // namespace

int main() {
  zel::test::TempDir dir;
  // Five minutes: 20 s of silence, then a tone (the search finds it at 20 s).
  const auto track = zel::test::concat(zel::test::silence(20ull * fileRate, fileRate),
                                       zel::test::tone(280ull * fileRate, 440, 0.5f, fileRate));
  const auto silentIntro = zel::test::concat(zel::test::silence(40ull * fileRate, fileRate),
                                             zel::test::tone(20ull * fileRate, 440, 0.5f, fileRate));
  LoadOptions cue;
  cue.cueSeconds = 60;
  LoadOptions search;
  search.findFirstSound = true;

  double worstLoad = 0;
  auto core = startedCore(KeylockEngine::standard);
  if (!core) return 1;
  const DeckId deck = core->addDeck();
  std::printf("loadTrack, ms, median / worst of %d (5-minute track at %u Hz, device at 48000 Hz)\n", runs, fileRate);
  std::printf("%-12s %16s %16s %16s %16s\n", "format", "plain", "cue 60 s", "search 20 s", "search, none");
  std::vector<std::filesystem::path> searched, silent;
  for (const AudioFileType type : {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis,
                                   AudioFileType::mp3}) {
    const auto path = dir.file(std::string("track") + std::string(zel::test::extensionOf(type)));
    const auto silentPath = dir.file(std::string("silent") + std::string(zel::test::extensionOf(type)));
    zel::test::writeAudioFile(path, track, type);
    zel::test::writeAudioFile(silentPath, silentIntro, type);
    searched.push_back(path);
    silent.push_back(silentPath);
    std::printf("%-12s", std::string(zel::test::nameOf(type)).c_str());
    for (const auto& [file, options] : {std::pair{path, LoadOptions{}}, std::pair{path, cue}, std::pair{path, search},
                                        std::pair{silentPath, search}}) {
      const Times t = timesOf([&] {
        if (auto loaded = core->loadTrack(deck, file, options); !loaded) std::printf("%s\n", loaded.error().c_str());
      });
      worstLoad = std::max(worstLoad, t.worst);
      std::printf(" %7.2f / %6.2f", t.median, t.worst);
    }
    std::printf("\n");
  }

  // As a DJ loads: the track the load frees (replaced by the load before) is wholly decoded.
  std::printf("\nloadTrack that frees a wholly decoded track, ms, median / worst of %d\n", runs);
  const char* names[] = {"wav", "flac", "ogg_vorbis", "mp3"};
  for (std::size_t f = 0; f < searched.size(); ++f) {
    const auto& path = searched[f];
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const auto decoded = [&] {
        return untilDeck(*core, deck, path, {}, [](const DeckStatus& s) { return s.loadProgress == 1.0f; }) >= 0;
      };
      if (!decoded()) std::printf("the track was not decoded in time\n");
      // Replaced: retired now, freed by the next load once a callback has passed.
      (void)core->loadTrack(deck, path, cue);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto start = Clock::now();
      (void)core->loadTrack(deck, path, {});
      times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    worstLoad = std::max(worstLoad, times.back());
    std::printf("%-12s %7.2f / %6.2f\n", names[f], times[times.size() / 2], times.back());
  }
  std::printf("every load returned within %.2f ms: %s the %.0f ms of a frame\n", worstLoad,
              worstLoad < frameBudgetMilliseconds ? "within" : "NOT within", frameBudgetMilliseconds);

  // After the load: the deck moves to the first sound at 20 s once its track's decoding thread has
  // found it.
  std::printf("\nafter the load returned, ms from its start (the deck stopped, the device running)\n");
  std::printf("%-12s %26s\n", "format", "deck at the first sound");
  for (std::size_t i = 0; i < searched.size(); ++i) {
    // From a deck that stands at 0, so that the track before cannot answer.
    (void)untilDeck(*core, deck, searched[i], {}, [](const DeckStatus& s) { return s.loaded && s.position == 0; });
    const double ms = untilDeck(*core, deck, searched[i], search,
                                [](const DeckStatus& s) { return s.loaded && std::fabs(s.position - 20.0) < 0.001; });
    std::printf("%-12s %26.1f\n", names[i], ms);
  }
  // An MP3 of constant bitrate without a frame count in its header: its length is estimated from
  // its size until the decoding thread has read every frame header.
  const auto cbr = dir.file("cbr32.mp3");
  zel::test::writeAudioFile(cbr, zel::test::musicLike(300ull * fileRate, fileRate), AudioFileType::mp3,
                            {.mode = zel::test::BitrateMode::constant, .compressionLevel = 1.0});
  // From a deck that shows the one-minute MP3, until it shows the exact duration.
  auto estimate = zel::core::decode::openDecoder(cbr, deviceRate, zel::core::decode::LengthScan::later);
  auto measure = zel::core::decode::openDecoder(cbr, deviceRate);
  if (!estimate || !measure) return 1;
  const double estimated = static_cast<double>((*estimate)->length()) / deviceRate;
  const double exact = static_cast<double>((*measure)->length()) / deviceRate;
  (void)untilDeck(*core, deck, silent.back(), {}, [](const DeckStatus& s) { return std::fabs(s.duration - 60) < 0.01; });
  const double exactMs = untilDeck(*core, deck, cbr, {}, [&](const DeckStatus& s) { return s.duration == exact; });
  const Times cbrLoad = timesOf([&] { (void)core->loadTrack(deck, cbr, {}); });
  std::printf("mp3 at 32 kbit/s without a frame count: load %.2f / %.2f ms; duration %.3f s estimated,\n"
              "  %.3f s exact at the deck %.1f ms after the load began\n",
              cbrLoad.median, cbrLoad.worst, estimated, exact, exactMs);
  core.reset();

  std::printf("\naddDeck, ms, median / worst of %d\n", runs);
  for (const KeylockEngine engine : {KeylockEngine::standard, KeylockEngine::high}) {
    auto keylockCore = startedCore(engine);
    if (!keylockCore) return 1;
    const Times t = timesOf([&] { keylockCore->addDeck(); });
    std::printf("%-12s %7.2f / %6.2f\n", engine == KeylockEngine::high ? "high" : "standard", t.median, t.worst);
  }
  return 0;
}
