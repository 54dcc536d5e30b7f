// What giving the one window's panes their rectangles costs every frame in a full-HD window of
// four players, the mixer, the library and the playlist: tiled automatically, placed from a
// stored arrangement, and the worst case, a pane for which the stored arrangement leaves no room,
// so that the free-place search runs through every grid place at every size in every frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "player_ui/sdl/windows/area_mapping.h"
#include "player_ui/sdl/windows/one_window_arrangement.h"
#include "player_ui/sdl/windows/pane_tiling.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Rect kWindow{0, 0, 1920, 1080};

class EmptyView : public View {
 public:
  void layout(const Rect&) override {}
  void collectWidgets(std::vector<Widget*>&) override {}
  void tick() override {}
  void draw(Canvas&) override {}
};

struct Window {
  Window() {
    for (int i = 0; i < 7; ++i) {
      views.push_back(std::make_unique<EmptyView>());
      host.addView(views.back().get(), std::nullopt, false);
    }
    panes.players = {views[0].get(), views[1].get(), views[2].get(), views[3].get()};
    panes.mixer = views[4].get();
    panes.library = views[5].get();
    panes.playlist = views[6].get();
  }
  std::vector<std::unique_ptr<EmptyView>> views;
  ViewHost host;
  OneWindowPanes panes;
};

void BM_TileAutomatically(benchmark::State& state) {
  Window w;
  std::optional<OneWindowPaneRects> none;
  for (auto _ : state) {
    tileOneWindow(w.host, kWindow, none, w.panes);
    benchmark::DoNotOptimize(w.host.entries.data());
  }
}
BENCHMARK(BM_TileAutomatically);

// The automatic tiling of a 1600 x 900 window, stored as the manual arrangement is, and
// scaled to full HD.
OneWindowPaneRects storedTiles() {
  constexpr Rect kStoredAt{0, 0, 1600, 900};
  const OneWindowArrangement tiles =
      arrangeOneWindow(kStoredAt, {4, true, true, true, false, false}, PaneSizes{});
  const AreaMapping mapping = AreaMapping::of(kStoredAt, {0, 0, 1600, 900});
  OneWindowPaneRects stored{{0, 0, 1600, 900},
                            {},
                            mapping.toArea(*tiles.mixer),
                            mapping.toArea(*tiles.playlist),
                            std::nullopt,
                            mapping.toArea(*tiles.library)};
  for (const Rect& player : tiles.players) stored.players.push_back(mapping.toArea(player));
  return stored;
}

void BM_PlaceStoredArrangement(benchmark::State& state) {
  Window w;
  std::optional<OneWindowPaneRects> arrangement = storedTiles();
  for (auto _ : state) {
    tileOneWindow(w.host, kWindow, arrangement, w.panes);
    benchmark::DoNotOptimize(w.host.entries.data());
  }
}
BENCHMARK(BM_PlaceStoredArrangement);

void BM_AFifthDeckWithoutRoom(benchmark::State& state) {
  // A fifth deck added to the tiled window: no free place for it at any size.
  Window w;
  w.views.push_back(std::make_unique<EmptyView>());
  w.host.addView(w.views.back().get(), std::nullopt, false);
  w.panes.players.push_back(w.views.back().get());
  std::optional<OneWindowPaneRects> arrangement = storedTiles();
  for (auto _ : state) {
    tileOneWindow(w.host, kWindow, arrangement, w.panes);
    benchmark::DoNotOptimize(w.host.entries.data());
  }
}
BENCHMARK(BM_AFifthDeckWithoutRoom);

void BM_PlaceArrangementWithoutRoom(benchmark::State& state) {
  Window w;
  // The library covers the whole area, so the playlist finds no free place and is put over it;
  // the next frame finds it overlapping again and searches again.
  OneWindowPaneRects full = storedTiles();
  full.players = {};
  full.mixer.reset();
  full.library = AreaRect{0, 0, 1600, 900};
  w.panes.players.clear();
  w.panes.mixer = nullptr;
  std::optional<OneWindowPaneRects> arrangement = full;
  for (auto _ : state) {
    tileOneWindow(w.host, kWindow, arrangement, w.panes);
    benchmark::DoNotOptimize(w.host.entries.data());
  }
}
BENCHMARK(BM_PlaceArrangementWithoutRoom);

}  // namespace
}  // namespace zel::player_ui::sdl
