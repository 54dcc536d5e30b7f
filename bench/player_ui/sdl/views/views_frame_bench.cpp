// One frame of the mixer view and of the beat view (layout, tick, draw) on the software renderer
// with the program's font set, shown as a share of a 60 Hz frame ("frame_share": 1 would use the
// whole frame). The real core runs on SDL's dummy driver with two decks playing drum loops, one
// on each side of the crossfader, so the mixer's meter moves and the beat lanes scroll. The beat
// view is timed at its tool window's default size, side by side, and as a full-width pane. Each
// is timed drawn directly and as a window draws it (...AsAWindow): its frame recorded, with what
// stays the same drawn from the window's face.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/frame_share.h"
#include "bench/support/software_window.h"
#include "core/api/runtime_config.h"
#include "core/runtime/runtime_core.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/views/beat_view.h"
#include "player_ui/sdl/views/mixer_view.h"
#include "tests/support/audio_files.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::DeckId;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The core with two decks playing, deck 1 on side A and deck 2 on side B.
class PlayingCore {
 public:
  PlayingCore() {
    const core::api::RuntimeConfig config{.sampleRate = 48000,
                                          .bufferFrames = 256,
                                          .nullBackend = true,
                                          .fourChannels = false,
                                          .memorySeconds = 600,
                                          .outputDevice = "",
                                          .keylock = core::api::KeylockEngine::standard};
    auto created = core::runtime::RuntimeCore::create(config);
    if (!created) fail(created.error());
    core_ = std::move(*created);
    for (const std::uint8_t side : {1, 2}) {
      const auto file = dir_.file("loop" + std::to_string(side) + ".wav");
      test::writeAudioFile(file, test::drumLoop(60 * 48000, side == 1 ? 124 : 128, 48000),
                           test::AudioFileType::wav);
      const DeckId deck = core_->addDeck();
      if (auto loaded = core_->loadTrack(deck, file, {}); !loaded) fail(loaded.error());
      decks_.push_back(deck);
      send(core::api::CrossfaderAssignCommand{deck, core::api::CrossfaderSide{side}});
      send(core::api::PlayCommand{deck});
    }
    if (auto started = core_->start(); !started) fail(started.error());
    // Until both decks play with their whole tracks decoded.
    for (const DeckId deck : decks_) {
      while (true) {
        const auto& s = core_->deckStatus(deck)->read();
        if (s.playing && s.loadProgress >= 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  core::runtime::RuntimeCore& core() { return *core_; }

  // As the application builds them from its deck windows.
  std::vector<MixerDeck> mixerDecks() {
    std::vector<MixerDeck> list;
    for (std::size_t i = 0; i < decks_.size(); ++i)
      list.push_back({decks_[i], static_cast<std::int32_t>(i + 1), status(i).crossfaderAssign});
    return list;
  }
  BeatSides beatSides() {
    BeatSides sides;
    sides.sideA = BeatSide{1, status(0), core_->peaks(decks_[0])};
    sides.sideB = BeatSide{2, status(1), core_->peaks(decks_[1])};
    return sides;
  }

 private:
  void send(const core::api::EngineCommand& command) {
    if (!core_->commandRing()->push(command)) fail("the command ring is full");
  }
  core::api::DeckStatus status(std::size_t i) { return core_->deckStatus(decks_[i])->read(); }

  test::TempDir dir_;
  std::unique_ptr<core::runtime::RuntimeCore> core_;
  std::vector<DeckId> decks_;
};

// One frame of a view in a window of its size: layout, tick, draw; drawn directly or as a window
// draws its frames.
class ViewFrame {
 public:
  ViewFrame(View& view, int width, int height, bool asAWindow)
      : view_(view),
        area_{0, 0, static_cast<float>(width), static_cast<float>(height)},
        window_(width, height, ZEL_BENCH_FONT_FILE),
        asAWindow_(asAWindow) {}
  void operator()() {
    view_.layout(area_);
    view_.tick();
    if (asAWindow_) {
      window_.windowFrame([&](Canvas& canvas) { view_.draw(canvas); });
      return;
    }
    SdlCanvas canvas = window_.canvas();
    view_.draw(canvas);
  }

 private:
  View& view_;
  Rect area_;
  bench::SoftwareWindow window_;
  bool asAWindow_;
};

PlayingCore& playing() {
  static PlayingCore core;
  return core;
}

void mixerFrames(benchmark::State& state, bool asAWindow) {
  PlayingCore& core = playing();
  Translator translator(Language::english);
  MixerView view(
      *core.core().commandRing(), core.core().mixerStatus(), translator,
      [&core] { return core.mixerDecks(); }, steadyClock());
  ViewFrame frame(view, 440, 280, asAWindow);
  frame();
  bench::runFrames(state, [&] { frame(); });
}
void mixerFrame(benchmark::State& state) { mixerFrames(state, false); }
void mixerFrameAsAWindow(benchmark::State& state) { mixerFrames(state, true); }
BENCHMARK(mixerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(mixerFrameAsAWindow)->Unit(benchmark::kMicrosecond);

// Arguments: width, height, side by side (1) or stacked (0).
void beatFrames(benchmark::State& state, bool asAWindow) {
  PlayingCore& core = playing();
  Translator translator(Language::english);
  BeatView view(
      translator, [&core] { return core.beatSides(); }, core.core().sampleRate() / 256.0);
  view.setVertical(state.range(2) != 0);
  ViewFrame frame(view, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  asAWindow);
  frame();
  bench::runFrames(state, [&] { frame(); });
}
void beatFrame(benchmark::State& state) { beatFrames(state, false); }
void beatFrameAsAWindow(benchmark::State& state) { beatFrames(state, true); }
BENCHMARK(beatFrame)
    ->Args({760, 200, 0})
    ->Args({420, 520, 1})
    ->Args({1920, 400, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(beatFrameAsAWindow)
    ->Args({760, 200, 0})
    ->Args({420, 520, 1})
    ->Args({1920, 400, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zel::player_ui::sdl
