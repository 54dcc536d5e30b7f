// What the view host costs every frame in the one window: the layout of six panes, which looks
// for the watermark's free area on 10-unit cells of a full-HD window, and the hit test of a
// pointer move over the widgets of all panes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "player_ui/sdl/windows/largest_free_rect.h"
#include "player_ui/sdl/windows/view_host.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Rect kWindow{0, 0, 1920, 1080};

// A pane with a grid of widgets, as many as a deck view has.
class GridView : public View {
 public:
  explicit GridView(int count) : widgets_(static_cast<std::size_t>(count)) {}
  void layout(const Rect& r) override {
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
      const auto column = static_cast<float>(i % 8);
      const auto row = static_cast<float>(i / 8);
      widgets_[i].rect = {r.x + column * 40, r.y + row * 30, 36, 26};
    }
  }
  void collectWidgets(std::vector<Widget*>& list) override {
    for (Widget& w : widgets_) list.push_back(&w);
  }
  void tick() override {}
  void draw(Canvas&) override {}

 private:
  std::vector<Widget> widgets_;
};

const std::vector<Rect> kPanes = {{6, 6, 380, 544},     {392, 6, 440, 310},  {838, 6, 380, 544},
                                  {1224, 6, 380, 544},  {6, 556, 1100, 518}, {1112, 556, 560, 518}};

struct Host {
  Host() {
    for (const Rect& pane : kPanes) {
      views.push_back(std::make_unique<GridView>(80));
      host.addView(views.back().get(), pane, false);
    }
    host.layout(kWindow);
  }
  std::vector<std::unique_ptr<GridView>> views;
  ViewHost host;
};

void BM_LayoutSixPanes(benchmark::State& state) {
  Host h;
  for (auto _ : state) {
    h.host.layout(kWindow);
    benchmark::DoNotOptimize(h.host.logoRect);
  }
}
BENCHMARK(BM_LayoutSixPanes);

void BM_LargestFreeRectFullHd(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(largestFreeRect(kWindow, kPanes, 10));
}
BENCHMARK(BM_LargestFreeRectFullHd);

void BM_PointerMoveOverAllWidgets(benchmark::State& state) {
  Host h;
  float x = 0;
  for (auto _ : state) {
    x = x >= 1900 ? 0 : x + 7;
    h.host.onPointer({PointerId{}, PointerPhase::Move, x, 1070});
    benchmark::DoNotOptimize(h.host.router.hovered);
  }
  state.counters["widgets"] = static_cast<double>(h.host.router.widgets.size());
}
BENCHMARK(BM_PointerMoveOverAllWidgets);

}  // namespace
}  // namespace zel::player_ui::sdl
