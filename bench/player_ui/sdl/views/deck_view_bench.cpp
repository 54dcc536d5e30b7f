// One frame of a deck view with a loaded, playing track, shown as a share of a 60 Hz frame
// ("frame_share": 1 would use the whole frame): the layout, the tick (status, lights, queue and
// levels) and the drawing into a 380 x 514 surface with the software renderer, as a deck window
// at its default size does every frame. The track plays on the real core (SDL's dummy driver),
// so the clock shows a new time, and the font set makes a new text for it, nearly every frame.
// The lights are worked out too, as the main loop does for a controller.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/support/frame_share.h"
#include "bench/support/software_window.h"
#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/views/deck_view.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 514;
constexpr std::uint32_t kRate = 48000;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// A playing deck on the real core with its view, and a software-rendered surface with the
// window's font set.
class Bench {
 public:
  Bench() {
    core::api::RuntimeConfig config;
    config.sampleRate = kRate;
    config.bufferFrames = 256;
    config.nullBackend = true;
    config.keylock = core::api::KeylockEngine::standard;
    auto core = core::runtime::RuntimeCore::create(config);
    if (!core) fail(core.error());
    core_ = std::move(*core);
    deck_ = core_->addDeck();
    if (auto started = core_->start(); !started) fail(started.error());

    const auto track = dir_.file("tone.wav");
    test::writeAudioFile(track, test::tone(120 * kRate, 220, 0.5f, kRate, 2), test::AudioFileType::wav);
    if (auto loaded = core_->loadTrack(deck_, track, {}); !loaded) fail(loaded.error());

    view_ = std::make_unique<DeckView>(deck_, *core_->commandRing(), *core_->deckStatus(deck_),
                                       translator_, steadyClock());
    view_->setTrackInfo("Artist of the benchmark", "A title that is long enough to be cut off");
    view_->bpm = 126;
    std::vector<std::uint8_t> peaks(2000);
    for (std::size_t i = 0; i < peaks.size(); ++i) peaks[i] = static_cast<std::uint8_t>(60 + (i * 37) % 190);
    view_->setPeaks(std::move(peaks));
    // Wait for the track, then play it.
    while (!core_->deckStatus(deck_)->read().loaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    core_->commandRing()->push(core::api::PlayCommand{deck_});
  }
  // The view goes first: it refers to the core's status buffer.
  ~Bench() { view_.reset(); }

  void layoutAndTick() {
    view_->layout({0, 0, kWidth, kHeight});
    view_->tick();
    benchmark::DoNotOptimize(view_->ledStates(true));
  }
  void background() {
    SdlCanvas canvas = window_.canvas();
    clearAndDrawBackground(canvas);
  }
  // As a deck window's frame: layout, tick, then the drawing after the clear.
  void frame() {
    layoutAndTick();
    SdlCanvas canvas = window_.canvas();
    canvas.setTextScale(1);
    clearAndDrawBackground(canvas);
    view_->draw(canvas);
  }

 private:
  // The window's clear, then its background.
  static void clearAndDrawBackground(Canvas& canvas) {
    canvas.fillRect({0, 0, kWidth, kHeight}, palette().background);
    drawBackground(canvas, {0, 0, kWidth, kHeight});
  }

  test::TempDir dir_;
  Translator translator_{Language::english};
  std::unique_ptr<core::runtime::RuntimeCore> core_;
  core::api::DeckId deck_ = core::api::DeckId::none;
  std::unique_ptr<DeckView> view_;
  bench::SoftwareWindow window_{kWidth, kHeight, ZEL_BENCH_FONT_FILE};
};

// One frame first, so the font set has made its texts before the timing starts.
template <typename Frame>
void runFrames(benchmark::State& state, Frame frame) {
  frame();
  bench::runFrames(state, frame);
}

void deckViewFrame(benchmark::State& state) {
  Bench bench;
  runFrames(state, [&] { bench.frame(); });
}
BENCHMARK(deckViewFrame)->Unit(benchmark::kMicrosecond);

void layoutAndTickAlone(benchmark::State& state) {
  Bench bench;
  runFrames(state, [&] { bench.layoutAndTick(); });
}
BENCHMARK(layoutAndTickAlone)->Unit(benchmark::kMicrosecond);

void backgroundAlone(benchmark::State& state) {
  Bench bench;
  runFrames(state, [&] { bench.background(); });
}
BENCHMARK(backgroundAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zel::player_ui::sdl
