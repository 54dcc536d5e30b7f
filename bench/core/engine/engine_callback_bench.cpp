// The time of one engine callback as a fraction of its period, for 1, 2, 4 and 8 playing decks,
// keylock off, standard and high, at 128 and 256 frames and 48 kHz on a four-channel device (the
// headphone mix runs too). Every deck plays its own in-memory track at +3 % pitch. Three runs per
// setting: the decks started in the same callback (their stretchers then work in step, and the
// callbacks in which they all do their heavy step are the worst), the decks started one callback
// apart, and the decks in step while one of them seeks every 100 callbacks (a seek resets the
// deck's stretcher, which then primes again). Prints mean, 99.9th percentile and worst.
//
//   build/default/bench/core/engine/zel_engine_callback_bench [callbacks per run, default 3000]
//
// The goal: four decks with high-quality keylock at 128 frames, the worst callback under half
// the period.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/api/audio_source.h"
#include "core/engine/engine.h"

namespace {

using namespace zel::core;

constexpr std::uint32_t rate = 48000;
constexpr std::uint64_t channels = 4;
constexpr std::uint64_t trackFrames = 40 * rate;

// An in-memory track over samples shared by every deck: reads are copies, as from a decoded track.
class SharedTrack final : public api::AudioSource {
 public:
  explicit SharedTrack(std::shared_ptr<const std::vector<float>> samples) : samples_(std::move(samples)) {}
  std::uint64_t read(std::span<float> out) noexcept override {
    const std::uint64_t n = std::min<std::uint64_t>(out.size() / 2, frames() - position_);
    std::copy_n(samples_->data() + 2 * position_, 2 * n, out.data());
    position_ += n;
    return n;
  }
  void seek(std::uint64_t frame) noexcept override { position_ = std::min(frame, frames()); }
  std::uint64_t length() const noexcept override { return frames(); }
  bool finished() const noexcept override { return position_ >= frames(); }
  float loadProgress() const noexcept override { return 1; }
  bool isInMemory() const noexcept override { return true; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return nullptr; }

 private:
  std::uint64_t frames() const { return samples_->size() / 2; }
  std::shared_ptr<const std::vector<float>> samples_;
  std::uint64_t position_ = 0;
};

// Music-like material: a few partials with a beat, so the stretchers have transients to keep.
std::shared_ptr<const std::vector<float>> makeSamples() {
  auto samples = std::make_shared<std::vector<float>>(2 * trackFrames);
  for (std::uint64_t i = 0; i < trackFrames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double beat = std::exp(-20 * std::fmod(t, 0.5));
    const double v = 0.2 * std::sin(2 * M_PI * 110 * t) + 0.1 * std::sin(2 * M_PI * 440.7 * t) +
                     0.15 * beat * std::sin(2 * M_PI * 60 * t);
    (*samples)[2 * i] = static_cast<float>(v);
    (*samples)[2 * i + 1] = static_cast<float>(0.9 * v);
  }
  return samples;
}

enum class Keylock { off, standard, high };

const char* nameOf(Keylock keylock) {
  switch (keylock) {
    case Keylock::off: return "off";
    case Keylock::standard: return "standard";
    case Keylock::high: return "high";
  }
  return "?";
}

struct Figures {
  double mean = 0;  // fractions of the period
  double p999 = 0;
  double worst = 0;
};

enum class Run { inStep, staggered, seeking };

Figures measure(Keylock keylock, std::size_t decks, std::uint64_t frames, int callbacks, Run run,
                const std::shared_ptr<const std::vector<float>>& samples) {
  const auto kind = keylock == Keylock::high ? api::KeylockEngine::high : api::KeylockEngine::standard;
  engine::Engine engine({.sampleRate = rate, .blockFrames = frames, .channels = channels, .keylock = kind});
  api::CommandRing* ring = engine.createCommandQueue();
  std::vector<api::DeckId> ids;
  for (std::size_t d = 0; d < decks; ++d) {
    const api::DeckId id = engine.addDeck();
    ids.push_back(id);
    engine.setDeckSource(id, std::make_unique<SharedTrack>(samples));
    ring->push(api::SeekCommand{id, 0.37 * static_cast<double>(d)});
    ring->push(api::PitchCommand{id, 3});
    ring->push(api::KeylockCommand{id, keylock != Keylock::off});
    ring->push(api::CrossfaderAssignCommand{id, static_cast<std::uint8_t>(d % 3)});
    ring->push(api::HeadphoneCueCommand{id, d == 0});
  }
  ring->push(api::HeadphoneMixCommand{0.5f});
  std::vector<float> device(frames * channels);
  for (const api::DeckId id : ids) {
    ring->push(api::PlayCommand{id});
    if (run == Run::staggered) engine.process(device);
  }
  for (int i = 0; i < 200; ++i) engine.process(device);  // past every stretcher's priming

  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(callbacks));
  const double period = static_cast<double>(frames) / rate;
  for (int i = 0; i < callbacks; ++i) {
    if (run == Run::seeking && i % 100 == 50) {
      const api::DeckId id = ids[static_cast<std::size_t>(i / 100) % ids.size()];
      ring->push(api::SeekCommand{id, 1.0 + 0.01 * static_cast<double>(i / 100)});
    }
    const auto start = std::chrono::steady_clock::now();
    engine.process(device);
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double>(end - start).count() / period);
  }
  Figures f;
  for (const double t : times) f.mean += t;
  f.mean /= static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  f.p999 = times[static_cast<std::size_t>(0.999 * static_cast<double>(times.size() - 1))];
  f.worst = times.back();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int callbacks = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;
  const auto samples = makeSamples();
  std::printf("engine callback time as a fraction of its period: 48000 Hz, %llu channels, +3 %% pitch, "
              "%d callbacks per run\n",
              static_cast<unsigned long long>(channels), callbacks);
  std::printf("%6s %9s %5s | %-26s | %-26s | %-26s\n", "", "", "", "started in step",
              "started a callback apart", "in step, a seek every 100");
  std::printf("%6s %9s %5s |", "frames", "keylock", "decks");
  for (int run = 0; run < 3; ++run) std::printf(" %8s %8s %8s |", "mean", "p99.9", "worst");
  std::printf("\n");
  std::array<Figures, 3> goal;
  for (const std::uint64_t frames : {128u, 256u}) {
    for (const Keylock keylock : {Keylock::off, Keylock::standard, Keylock::high}) {
      for (const std::size_t decks : {1u, 2u, 4u, 8u}) {
        std::printf("%6llu %9s %5zu |", static_cast<unsigned long long>(frames), nameOf(keylock), decks);
        std::array<Figures, 3> figures;
        for (const Run run : {Run::inStep, Run::staggered, Run::seeking}) {
          const Figures f = measure(keylock, decks, frames, callbacks, run, samples);
          figures[static_cast<std::size_t>(run)] = f;
          std::printf(" %8.4f %8.4f %8.4f |", f.mean, f.p999, f.worst);
        }
        std::printf("\n");
        std::fflush(stdout);
        if (frames == 128 && keylock == Keylock::high && decks == 4) goal = figures;
      }
    }
  }
  const auto verdict = [](const Figures& f) { return f.worst < 0.5 ? "met" : "NOT met"; };
  std::printf("goal: 4 decks, keylock high, 128 frames, worst callback under 0.5 of the period\n"
              "  started in step: worst %.4f, %s\n  started a callback apart: worst %.4f, %s\n"
              "  in step with seeks: worst %.4f, %s\n",
              goal[0].worst, verdict(goal[0]), goal[1].worst, verdict(goal[1]), goal[2].worst, verdict(goal[2]));
  return 0;
}
