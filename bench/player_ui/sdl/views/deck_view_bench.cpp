// One frame of a deck view with a loaded, playing track, shown as a share of a 60 Hz frame
// ("frame_share": 1 would use the whole frame): the layout, the tick (status, lights, queue and
// levels) and the drawing into a 380 x 514 surface with the software renderer, as a deck window
// at its default size does every frame. The track plays on the real core (SDL's dummy driver),
// so the clock shows a new time, and the font set makes a new text for it, nearly every frame.
// The lights are worked out too, as the main loop does for a controller.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/draw/sdl_canvas.h"
#include "player_ui/sdl/toolkit/text/font_set.h"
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

    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    auto fonts = FontSet::create(renderer_, ZEL_BENCH_FONT_FILE);
    if (!fonts) fail(fonts.error());
    fonts_ = std::move(*fonts);
  }
  ~Bench() {
    view_.reset();
    fonts_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  void layoutAndTick() {
    view_->layout({0, 0, kWidth, kHeight});
    view_->tick();
    benchmark::DoNotOptimize(view_->ledStates(true));
  }
  void background() {
    const Color clear = palette().background;
    SDL_SetRenderDrawColor(renderer_, redOf(clear), greenOf(clear), blueOf(clear), 255);
    SDL_RenderClear(renderer_);
    SdlCanvas canvas(renderer_, *fonts_, nullptr, 1);
    drawBackground(canvas, {0, 0, kWidth, kHeight});
  }
  // As a deck window's frame: layout, tick, then the drawing after the clear.
  void frame() {
    layoutAndTick();
    const Color clear = palette().background;
    SDL_SetRenderDrawColor(renderer_, redOf(clear), greenOf(clear), blueOf(clear), 255);
    SDL_RenderClear(renderer_);
    fonts_->setDisplayScale(1);
    fonts_->setTextScale(1);
    SdlCanvas canvas(renderer_, *fonts_, nullptr, 1);
    drawBackground(canvas, {0, 0, kWidth, kHeight});
    view_->draw(canvas);
    canvas.setTextScale(1);
  }

 private:
  test::TempDir dir_;
  Translator translator_{Language::english};
  std::unique_ptr<core::runtime::RuntimeCore> core_;
  core::api::DeckId deck_ = core::api::DeckId::none;
  std::unique_ptr<DeckView> view_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FontSet> fonts_;
};

template <typename Frame>
void runFrames(benchmark::State& state, Frame frame) {
  frame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) * 60;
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
