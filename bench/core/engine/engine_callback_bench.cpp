// The time of one engine callback as a fraction of its period, for 1, 2, 4 and 8 playing decks,
// keylock off, standard and high, at 128 and 256 frames and 48 kHz on a four-channel device (the
// headphone mix runs too). Every deck plays its own in-memory track at +3 % pitch. Each setting
// runs every pattern of starts and seeks below, and every callback counts, from the one that hands
// the tracks over:
//   together   the tracks are loaded and cued, and 50 callbacks later every deck starts in the
//              same callback
//   apart      as together, but each deck starts one callback after the one before
//   at once    every deck gets its track, its cue point, keylock and play in the same callback
//   one seeks  together, then every 100 callbacks one of the decks (in turn) seeks
//   all seek   together, then every 100 callbacks every deck seeks in the same callback
//   seek apart together, then every 100 callbacks the decks seek one callback after the other
//   restart    together, then every 100 callbacks every deck pauses, and 20 callbacks later every
//              deck plays on from where it stopped, in the same callback
// Times are the audio thread's CPU time, so that other programs on the machine do not count. Each
// pattern runs three times; the runs are identical, callback for callback, so each callback's
// time is its lowest of the three, which keeps the costs that recur and drops one-off
// disturbances (another program's burst hitting the same callback of every run). Printed per
// setting: the mean over the first pattern and the worst callback of every pattern.
//
//   build/default/bench/core/engine/zel_engine_callback_bench [callbacks per run, default 3000]
//
// The goals: four decks with high-quality keylock at 128 frames, and eight at 256 frames, their
// worst callback under half the period and under the whole period, in every pattern.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
constexpr int cuedCallbacks = 50;  // between handing the tracks over and starting them
constexpr int eventEvery = 100;    // callbacks between two seeks or restarts
constexpr int runs = 3;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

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

enum class Pattern { together, apart, atOnce, oneSeeks, allSeek, seekApart, restart };
constexpr std::array<Pattern, 7> patterns = {Pattern::together, Pattern::apart,     Pattern::atOnce, Pattern::oneSeeks,
                                             Pattern::allSeek,  Pattern::seekApart, Pattern::restart};
constexpr std::array<const char*, 7> patternNames = {"together", "apart",      "at once", "one seeks",
                                                     "all seek", "seek apart", "restart"};

struct Figures {
  double mean = 0;  // fractions of the period
  double worst = 0;
};

// One session of `callbacks` callbacks after the tracks are handed over, every one timed.
class Session {
 public:
  Session(Keylock keylock, std::size_t decks, std::uint64_t frames, Pattern pattern,
          const std::shared_ptr<const std::vector<float>>& samples)
      : pattern_(pattern),
        engine_({.sampleRate = rate,
                 .blockFrames = frames,
                 .channels = channels,
                 .keylock = keylock == Keylock::high ? api::KeylockEngine::high : api::KeylockEngine::standard}),
        ring_(engine_.createCommandRing()),
        device_(frames * channels),
        period_(static_cast<double>(frames) / rate) {
    for (std::size_t d = 0; d < decks; ++d) {
      ids_.push_back(engine_.addDeck());
      engine_.setDeckSource(ids_.back(), std::make_unique<SharedTrack>(samples));
    }
    for (std::size_t d = 0; d < decks; ++d) {
      const api::DeckId id = ids_[d];
      ring_->push(api::SeekCommand{id, 0.37 * static_cast<double>(d)});
      ring_->push(api::PitchCommand{id, 3});
      ring_->push(api::KeylockCommand{id, keylock != Keylock::off});
      ring_->push(api::CrossfaderAssignCommand{id, static_cast<api::CrossfaderSide>(d % 3)});
      ring_->push(api::HeadphoneCueCommand{id, d == 0});
      if (pattern == Pattern::atOnce) ring_->push(api::PlayCommand{id});
    }
    ring_->push(api::HeadphoneMixCommand{0.5f});
  }

  // Each callback's time as a fraction of the period.
  std::vector<double> run(int callbacks) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(callbacks));
    for (int i = 0; i < callbacks; ++i) {
      pushCommands(i);
      const double start = threadSeconds();
      engine_.process(device_);
      times.push_back((threadSeconds() - start) / period_);
    }
    return times;
  }

 private:
  // The commands the user interface sends before callback `i`.
  void pushCommands(int i) {
    if (pattern_ == Pattern::atOnce) return;
    const int started = i - cuedCallbacks;  // callbacks since the first start
    if (started < 0) return;
    const std::size_t decks = ids_.size();
    if (pattern_ == Pattern::apart) {
      if (static_cast<std::size_t>(started) < decks) ring_->push(api::PlayCommand{ids_[static_cast<std::size_t>(started)]});
      return;
    }
    if (started == 0) {
      for (const api::DeckId id : ids_) ring_->push(api::PlayCommand{id});
      return;
    }
    const int event = started / eventEvery;  // which seek or restart
    const int phase = started % eventEvery;
    const auto seekTo = [&](std::size_t d) {
      ring_->push(api::SeekCommand{ids_[d], 1.0 + 0.37 * static_cast<double>(d) + 0.01 * event});
    };
    switch (pattern_) {
      case Pattern::oneSeeks:
        if (phase == 0) seekTo(static_cast<std::size_t>(event) % decks);
        return;
      case Pattern::allSeek:
        if (phase == 0)
          for (std::size_t d = 0; d < decks; ++d) seekTo(d);
        return;
      case Pattern::seekApart:
        if (static_cast<std::size_t>(phase) < decks) seekTo(static_cast<std::size_t>(phase));
        return;
      case Pattern::restart:
        if (phase == 0)
          for (const api::DeckId id : ids_) ring_->push(api::PauseCommand{id});
        if (phase == 20)
          for (const api::DeckId id : ids_) ring_->push(api::PlayCommand{id});
        return;
      case Pattern::together:
      case Pattern::apart:
      case Pattern::atOnce:
        return;
    }
  }

  Pattern pattern_;
  engine::Engine engine_;
  api::CommandRing* ring_;
  std::vector<api::DeckId> ids_;
  std::vector<float> device_;
  double period_;
};

// Every callback's lowest time over the runs, then their mean and the worst of them.
Figures measure(Keylock keylock, std::size_t decks, std::uint64_t frames, Pattern pattern, int callbacks,
                const std::shared_ptr<const std::vector<float>>& samples) {
  std::vector<double> times = Session(keylock, decks, frames, pattern, samples).run(callbacks);
  for (int run = 1; run < runs; ++run) {
    const std::vector<double> again = Session(keylock, decks, frames, pattern, samples).run(callbacks);
    for (std::size_t i = 0; i < times.size(); ++i) times[i] = std::min(times[i], again[i]);
  }
  Figures f;
  for (const double t : times) f.mean += t;
  f.mean /= static_cast<double>(times.size());
  f.worst = *std::max_element(times.begin(), times.end());
  return f;
}

struct Goal {
  std::uint64_t frames;
  std::size_t decks;
  double limit;  // fraction of the period
  std::array<Figures, patterns.size()> figures{};
};

}  // namespace

int main(int argc, char** argv) {
  const int callbacks = argc > 1 ? std::max(200, std::atoi(argv[1])) : 3000;
  const auto samples = makeSamples();
  std::printf("engine callback CPU time as a fraction of its period: 48000 Hz, %llu channels, +3 %% pitch, "
              "%d callbacks per run, each callback's lowest of %d runs\n",
              static_cast<unsigned long long>(channels), callbacks, runs);
  std::printf("%6s %9s %5s | %8s | worst:", "frames", "keylock", "decks", "mean");
  for (const char* name : patternNames) std::printf(" %10s", name);
  std::printf("\n");
  std::array<Goal, 2> goals = {Goal{128, 4, 0.5}, Goal{256, 8, 1.0}};
  for (const std::uint64_t frames : {128u, 256u}) {
    for (const Keylock keylock : {Keylock::off, Keylock::standard, Keylock::high}) {
      for (const std::size_t decks : {1u, 2u, 4u, 8u}) {
        std::printf("%6llu %9s %5zu |", static_cast<unsigned long long>(frames), nameOf(keylock), decks);
        std::array<Figures, patterns.size()> figures;
        for (std::size_t p = 0; p < patterns.size(); ++p)
          figures[p] = measure(keylock, decks, frames, patterns[p], callbacks, samples);
        std::printf(" %8.4f |      ", figures[0].mean);
        for (const Figures& f : figures) std::printf(" %10.4f", f.worst);
        std::printf("\n");
        std::fflush(stdout);
        for (Goal& goal : goals)
          if (keylock == Keylock::high && frames == goal.frames && decks == goal.decks) goal.figures = figures;
      }
    }
  }
  for (const Goal& goal : goals) {
    std::printf("goal: %zu decks, keylock high, %llu frames, worst callback under %.1f of the period\n", goal.decks,
                static_cast<unsigned long long>(goal.frames), goal.limit);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      const double worst = goal.figures[p].worst;
      std::printf("  %-10s worst %.4f, %s\n", patternNames[p], worst, worst < goal.limit ? "met" : "NOT met");
    }
  }
  return 0;
}
