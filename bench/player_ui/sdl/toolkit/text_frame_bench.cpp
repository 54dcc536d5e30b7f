// The cost of a frame's text: a window draws every label, list cell and clock again each frame,
// so the text caches decide whether a frame costs hash lookups or font rendering. Drawn with the
// software renderer, so no display is needed. Each benchmark runs twice: /1 into a 1 x 1 surface,
// where the renderer clips every copy away and what is left is the font set's own cost, and
// /1280 into a 1280 x 720 surface, which adds the software renderer's copying of the pixels (a
// window's hardware renderer copies them on the graphics card).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/software_window.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/text/font_set.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Color kText = rgba(232, 232, 235);

// A software renderer with a font set, as a window has them, and the texts of a frame.
class TextFrame {
 public:
  explicit TextFrame(const benchmark::State& state)
      : window_(state.range(0) > 1 ? 1280 : 1, state.range(0) > 1 ? 720 : 1,
                ZEL_BENCH_FONT_FILE) {
    for (int i = 0; i < 40; ++i) labels_.push_back("Label number " + std::to_string(i));
    for (int i = 0; i < 30; ++i) {
      cells_.push_back("Artist of track " + std::to_string(i) +
                       " with a title longer than its column");
      times_.push_back(std::to_string(3 + i % 5) + ":" + std::to_string(10 + i));
    }
  }

  // 40 labels, 30 list rows of a fitted cell and a time, and the big clock.
  void draw(const std::string& clock, const std::string& suffix) {
    SdlCanvas canvas = window_.canvas();
    for (std::size_t i = 0; i < labels_.size(); ++i)
      canvas.drawText({10, 10.0f + 17 * static_cast<float>(i)}, labels_[i] + suffix, kText);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const float y = 10.0f + 22 * static_cast<float>(i);
      canvas.drawTextFitted({300, y}, cells_[i] + suffix, kText, 220);
      canvas.drawText({540, y}, times_[i] + suffix, kText);
    }
    canvas.drawLargeText({700, 20}, clock, kText);
  }

  FontSet& fonts() { return window_.fonts(); }

 private:
  bench::SoftwareWindow window_;
  std::vector<std::string> labels_;
  std::vector<std::string> cells_;
  std::vector<std::string> times_;
};

std::string clockText(long frame) {
  return "-0" + std::to_string(frame / 3600 % 10) + ":" + std::to_string(10 + frame / 60 % 50) +
         "." + std::to_string(frame / 6 % 10);
}

// Every text already cached: the steady frame of a window whose content does not change.
void cachedFrame(benchmark::State& state) {
  TextFrame frame(state);
  frame.draw("-03:21.4", "");
  for (auto _ : state) frame.draw("-03:21.4", "");
}
BENCHMARK(cachedFrame)->Arg(1)->Arg(1280)->Unit(benchmark::kMicrosecond);

// A playing deck: the clock is a new text every frame, everything else cached.
void frameWithRunningClock(benchmark::State& state) {
  TextFrame frame(state);
  long n = 0;
  frame.draw(clockText(n), "");
  for (auto _ : state) frame.draw(clockText(++n * 6), "");
}
BENCHMARK(frameWithRunningClock)->Arg(1)->Arg(1280)->Unit(benchmark::kMicrosecond);

// Every text new: the first frame of a view, or a list scrolled by a whole page.
void uncachedFrame(benchmark::State& state) {
  TextFrame frame(state);
  long n = 0;
  for (auto _ : state) {
    ++n;
    frame.draw(clockText(n), " " + std::to_string(n));
  }
}
BENCHMARK(uncachedFrame)->Arg(1)->Arg(1280)->Unit(benchmark::kMicrosecond);

// The window moved to a display of another density: fonts opened again and every text made.
void frameAfterDensityChange(benchmark::State& state) {
  TextFrame frame(state);
  bool sharp = false;
  for (auto _ : state) {
    sharp = !sharp;
    frame.fonts().setDisplayScale(sharp ? 1.0001f : 1.0f);
    frame.draw("-03:21.4", "");
  }
}
BENCHMARK(frameAfterDensityChange)->Arg(1)->Arg(1280)->Unit(benchmark::kMicrosecond);

// Measuring alone, as layout does: cached widths.
void cachedWidths(benchmark::State& state) {
  TextFrame frame(state);
  const std::vector<std::string> texts{"Load", "Cue-Load", "Library", "Playlists", "Crossfader"};
  for (auto _ : state)
    for (const std::string& text : texts)
      benchmark::DoNotOptimize(frame.fonts().textWidth(text, FontKind::Normal));
}
BENCHMARK(cachedWidths)->Arg(1);

}  // namespace
}  // namespace zel::player_ui::sdl
