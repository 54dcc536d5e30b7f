// One frame of a track list of 100 and of 100,000 rows, shown as a share of a 60 Hz frame
// ("frame_share": 1 would use the whole frame). Only the rows in view are drawn, so both sizes
// should cost the same. Three canvases: one that draws nothing (the list's own work: finding the
// rows, making the cell texts), and the software renderer into a 1280 x 720 surface with every
// text cached (a list at rest) and with the list scrolling 7 units a frame (a fling: a new row's
// texts every few frames).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/frame_share.h"
#include "bench/support/null_canvas.h"
#include "bench/support/software_window.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "player_ui/sdl/toolkit/widgets/track_list.h"

namespace zel::player_ui::sdl {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::vector<core::api::LibraryTrack> collection(std::size_t count) {
  std::vector<core::api::LibraryTrack> rows(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& t = rows[i];
    t.id = core::api::TrackId{static_cast<std::int64_t>(i) + 1};
    t.artist = "Artist number " + std::to_string(i % 977);
    t.title = "A title of track " + std::to_string(i) + " that is longer than its column";
    t.genre = i % 3 == 0 ? "Deep House" : "Techno";
    t.year = 1990 + static_cast<std::int64_t>(i % 35);
    if (i % 5 != 0) t.bpm = 118 + static_cast<double>(i % 140) / 10;
    t.duration = 180 + static_cast<double>(i % 400);
    t.missing = i % 41 == 0;
  }
  return rows;
}

// A list filling a 1280 x 720 window below a header, scrolled to the middle.
std::unique_ptr<TrackList> makeList(std::size_t rows) {
  auto list = std::make_unique<TrackList>([] { return SteadyTime{}; });
  list->rect = {10, 40, kWidth - 20, kHeight - 50};
  list->setRows(collection(rows), false);
  list->scrollBy(-list->maxOffset() / 2);
  list->selection = static_cast<std::uint64_t>(list->offset / list->rowHeight()) + 3;
  return list;
}

void listAlone(benchmark::State& state) {
  const auto list = makeList(static_cast<std::size_t>(state.range(0)));
  bench::NullCanvas canvas;
  bench::runFrames(state, [&] { list->draw(canvas); });
  benchmark::DoNotOptimize(canvas.textBytes());
}
BENCHMARK(listAlone)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void restingFrame(benchmark::State& state) {
  const auto list = makeList(static_cast<std::size_t>(state.range(0)));
  bench::SoftwareWindow window(kWidth, kHeight, ZEL_BENCH_FONT_FILE);
  const auto draw = [&] {
    SdlCanvas canvas = window.canvas();
    list->draw(canvas);
  };
  draw();
  bench::runFrames(state, draw);
}
BENCHMARK(restingFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void scrollingFrame(benchmark::State& state) {
  const auto list = makeList(static_cast<std::size_t>(state.range(0)));
  bench::SoftwareWindow window(kWidth, kHeight, ZEL_BENCH_FONT_FILE);
  const float start = list->offset;
  bench::runFrames(state, [&] {
    list->scrollBy(-7);
    if (list->offset >= list->maxOffset()) list->offset = start / 2;
    SdlCanvas canvas = window.canvas();
    list->draw(canvas);
  });
}
BENCHMARK(scrollingFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zel::player_ui::sdl
