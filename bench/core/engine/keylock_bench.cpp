// What keylock costs the audio thread, per deck: each stretcher plays a six-second track at the
// rates 0.92, 1.0 and 1.08, in 128- and 256-frame periods, from five cue points (a seek: a reset
// and a fresh start each time) and on to the track's end, as a deck plays it. Printed per row:
//   cpu     the calling thread's CPU time over the audio's duration (1 would take a whole core)
//   worst   the longest single process call, as a fraction of the period
//   steady  the same without the two calls after each reset, where a stretcher starts up
// Times are thread CPU time, so other programs on the machine do not count; each figure is the
// lowest of three runs, which keeps the costs that recur and drops one-off disturbances.
//
// The stretchers run on their own here, every step taken when its output is due; inside the
// engine the Rubber Band stretcher's steps are spread over callbacks instead, and a seek bridges
// until they have caught up (zel_engine_callback_bench shows the callbacks that result). The
// Rubber Band stretcher is measured with the short window the decks use and with the standard
// one. Then comes what ending a track with the library's own final process call would
// cost in one callback, which the stretcher avoids by pushing silence through in ordinary steps.
//
// Run: build/default/bench/core/engine/zel_keylock_bench

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include <rubberband/RubberBandStretcher.h>

#include "core/api/audio_source.h"
#include "core/engine/rubber_band_window.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {
namespace {

constexpr std::uint32_t sampleRate = 48000;
constexpr std::uint64_t trackFrames = 6 * sampleRate;
constexpr int runs = 3;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A chord with a beat: three partials on each channel and a decaying noise burst twice a second,
// so that the stretchers meet onsets as in music.
std::vector<float> makeMusic(std::uint64_t frames) {
  std::vector<float> samples(2 * frames);
  std::uint32_t noise = 12345;
  const double step = 2 * std::numbers::pi / sampleRate;
  for (std::uint64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i);
    const double beat = std::exp(-static_cast<double>(i % (sampleRate / 2)) / 2000.0);
    noise = noise * 1664525u + 1013904223u;
    const double hit = beat * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    samples[2 * i] = static_cast<float>(0.2 * std::sin(step * 220 * t) + 0.15 * std::sin(step * 277.2 * t) +
                                        0.1 * std::sin(step * 329.6 * t) + 0.4 * hit);
    samples[2 * i + 1] = static_cast<float>(0.2 * std::sin(step * 220.5 * t) + 0.15 * std::sin(step * 330 * t) +
                                            0.1 * std::sin(step * 440 * t) + 0.4 * hit);
  }
  return samples;
}

class MusicSource final : public api::AudioSource {
 public:
  explicit MusicSource(const std::vector<float>& samples) : samples_(samples) {}
  std::uint64_t read(std::span<float> out) noexcept override {
    const std::uint64_t frames = std::min<std::uint64_t>(out.size() / 2, samples_.size() / 2 - frame_);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(2 * frame_), 2 * frames, out.begin());
    frame_ += frames;
    return frames;
  }
  void seek(std::uint64_t frame) noexcept override { frame_ = std::min<std::uint64_t>(frame, samples_.size() / 2); }
  std::uint64_t length() const noexcept override { return samples_.size() / 2; }
  bool finished() const noexcept override { return frame_ >= samples_.size() / 2; }
  float loadProgress() const noexcept override { return 1; }
  bool isInMemory() const noexcept override { return true; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return nullptr; }

 private:
  const std::vector<float>& samples_;
  std::uint64_t frame_ = 0;
};

struct Figures {
  double cpu = 0;     // CPU seconds per second of audio
  double worst = 0;   // longest call / period
  double steady = 0;  // longest call not right after a reset / period
};

// One deck's session: plays 0.75 s from each of the first cue points, then from the last one to
// the end of the track.
Figures measureOnce(TimeStretcher& stretcher, const std::vector<float>& music, double rate, std::size_t period) {
  const std::uint64_t cues[] = {0, 2 * sampleRate, sampleRate / 2, 3 * sampleRate, 9 * sampleRate / 2};
  const std::uint64_t playFrames = 3 * sampleRate / 4;  // output frames from each cue but the last
  MusicSource source(music);
  std::vector<float> out(2 * period);
  const double periodSeconds = static_cast<double>(period) / sampleRate;
  Figures figures;
  double busy = 0;
  std::uint64_t output = 0;
  for (std::uint64_t cue : cues) {
    const bool last = cue == cues[std::size(cues) - 1];
    source.seek(cue);
    stretcher.reset(cue);
    std::uint64_t played = 0;
    for (int call = 0; !stretcher.finished() && (last || played < playFrames); ++call) {
      const double start = threadSeconds();
      const std::uint64_t got = stretcher.process(source, rate, out);
      const double took = threadSeconds() - start;
      busy += took;
      figures.worst = std::max(figures.worst, took / periodSeconds);
      if (call >= 2) figures.steady = std::max(figures.steady, took / periodSeconds);
      played += got;
    }
    output += played;
  }
  figures.cpu = busy / (static_cast<double>(output) / sampleRate);
  return figures;
}

Figures measure(TimeStretcher& stretcher, const std::vector<float>& music, double rate, std::size_t period) {
  Figures best = measureOnce(stretcher, music, rate, period);
  for (int run = 1; run < runs; ++run) {
    const Figures f = measureOnce(stretcher, music, rate, period);
    best.cpu = std::min(best.cpu, f.cpu);
    best.worst = std::min(best.worst, f.worst);
    best.steady = std::min(best.steady, f.steady);
  }
  return best;
}

struct Engine {
  const char* name;
  std::unique_ptr<TimeStretcher> (*make)(std::uint32_t);
};

std::unique_ptr<TimeStretcher> makeStandardWindow(std::uint32_t rate) {
  return makeRubberBandStretcher(rate, RubberBandWindow::standard);
}

void printStretchers(const std::vector<float>& music) {
  const Engine engines[] = {
      {"soundtouch", makeSoundTouchStretcher},
      {"rubberband short window (decks)", makeRubberBandStretcher},
      {"rubberband standard window", makeStandardWindow},
  };
  std::printf("%-32s %5s | %6s %6s %6s | %6s %6s %6s\n", "", "", "128:", "", "", "256:", "", "");
  std::printf("%-32s %5s | %6s %6s %6s | %6s %6s %6s\n", "stretcher", "rate", "cpu", "worst", "steady", "cpu",
              "worst", "steady");
  for (const Engine& engine : engines) {
    auto stretcher = engine.make(sampleRate);
    for (double rate : {0.92, 1.0, 1.08}) {
      const Figures small = measure(*stretcher, music, rate, 128);
      const Figures large = measure(*stretcher, music, rate, 256);
      std::printf("%-32s %5.2f | %6.4f %6.2f %6.2f | %6.4f %6.2f %6.2f\n", engine.name, rate, small.cpu,
                  small.worst, small.steady, large.cpu, large.worst, large.steady);
    }
  }
}

// --- The library's own end of a track -----------------------------------------------------------

class SilentLog final : public RubberBand::RubberBandStretcher::Logger {
 public:
  void log(const char*) override {}
  void log(const char*, double) override {}
  void log(const char*, double, double) override {}
};

// Plays two seconds of music through a bare Rubber Band stretcher and times one final process
// call of a single frame, which works off everything the library still holds.
double finalCallSeconds(const std::vector<float>& music, bool shortWindow) {
  using Library = RubberBand::RubberBandStretcher;
  Library::Options options = Library::OptionProcessRealTime | Library::OptionEngineFiner |
                             Library::OptionThreadingNever | Library::OptionChannelsTogether;
  if (shortWindow) options |= Library::OptionWindowShort;
  Library library(sampleRate, 2, std::make_shared<SilentLog>(), options, 1 / 1.08);
  constexpr std::size_t block = 512;
  library.setMaxProcessSize(block);
  std::vector<float> left(block), right(block);
  float* planar[2] = {left.data(), right.data()};
  for (std::uint64_t frame = 0; frame + block <= 2 * sampleRate; frame += block) {
    for (std::size_t i = 0; i < block; ++i) {
      left[i] = music[2 * (frame + i)];
      right[i] = music[2 * (frame + i) + 1];
    }
    library.process(planar, block, false);
    while (library.available() > 0)
      library.retrieve(planar, std::min<std::size_t>(static_cast<std::size_t>(library.available()), block));
  }
  left[0] = right[0] = 0;
  const double start = threadSeconds();
  library.process(planar, 1, true);
  return threadSeconds() - start;
}

void printFinalCall(const std::vector<float>& music) {
  std::printf("\nEnding a track with Rubber Band's final process call (rate 1.08), one callback:\n");
  for (bool shortWindow : {true, false}) {
    double best = finalCallSeconds(music, shortWindow);
    for (int run = 1; run < runs; ++run) best = std::min(best, finalCallSeconds(music, shortWindow));
    std::printf("  %-16s %6.2f ms = %5.2f periods of 128 frames, %5.2f of 256\n",
                shortWindow ? "short window" : "standard window", 1e3 * best,
                best / (128.0 / sampleRate), best / (256.0 / sampleRate));
  }
}

}  // namespace
}  // namespace zel::core::engine

int main() {
  const std::vector<float> music = zel::core::engine::makeMusic(zel::core::engine::trackFrames);
  std::printf("Keylock per deck at %u Hz (thread CPU time; lowest of %d runs)\n\n", zel::core::engine::sampleRate,
              zel::core::engine::runs);
  zel::core::engine::printStretchers(music);
  zel::core::engine::printFinalCall(music);
  return 0;
}
