// Sections: the automatic arrangement; placing the manual arrangement; storing a moved pane.

#include "player_ui/sdl/windows/pane_tiling.h"

#include <algorithm>
#include <vector>

#include "player_ui/sdl/windows/area_mapping.h"
#include "player_ui/sdl/windows/one_window_arrangement.h"
#include "player_ui/sdl/windows/pane_geometry.h"

namespace zel::player_ui::sdl {
namespace {

// The grid of the free places a pane without a place of its own is given.
constexpr float kFreeSlotGrid = 5;

// The sizes a pane without a place of its own is given, when the window has room for them.
struct PreferredSize {
  float w;
  float h;
};
constexpr PreferredSize kPlayerSize{380, 544};
constexpr PreferredSize kLibrarySize{720, 640};
constexpr PreferredSize kMixerSize{440, 310};
constexpr PreferredSize kPlaylistSize{560, 640};
constexpr PreferredSize kVerticalBeatsSize{230, 760};
constexpr PreferredSize kBeatsBandSize{760, 230};

bool shown(const ViewHost& host, const View* pane) {
  return pane != nullptr && host.contains(pane);
}

// An empty content area has no area units: the scales would divide by zero.
bool hasRoom(const Rect& content) {
  const AreaRect area = areaOfContent(content);
  return area.w > 0 && area.h > 0;
}

void request(ViewHost& host, View* pane, const std::optional<Rect>& rect) {
  if (pane != nullptr && rect) host.setRequestedRect(pane, *rect);
}

// ---- the automatic arrangement ----

void tileAutomatically(ViewHost& host, const Rect& content, const OneWindowPanes& panes) {
  const PaneCounts counts{panes.players.size(),      shown(host, panes.mixer),
                          shown(host, panes.playlist), shown(host, panes.library),
                          shown(host, panes.beats),  panes.beatsVertical};
  const OneWindowArrangement tiles = arrangeOneWindow(content, counts, PaneSizes{});
  for (std::size_t i = 0; i < panes.players.size(); ++i)
    request(host, panes.players[i], tiles.players[i]);
  request(host, panes.mixer, tiles.mixer);
  request(host, panes.playlist, tiles.playlist);
  request(host, panes.beats, tiles.beats);
  request(host, panes.library, tiles.library);
}

// ---- placing the manual arrangement ----

// One pane to place, with its slot in the arrangement.
struct ArrangedItem {
  View* pane;
  std::optional<AreaRect>* stored;
  PreferredSize preferred;
};

std::vector<ArrangedItem> arrangedItems(OneWindowPaneRects& arrangement,
                                        std::optional<AreaRect>& library,
                                        const OneWindowPanes& panes, const ViewHost& host) {
  std::vector<ArrangedItem> items;
  for (std::size_t i = 0; i < panes.players.size(); ++i)
    items.push_back({panes.players[i], &arrangement.players[i], kPlayerSize});
  if (shown(host, panes.library)) items.push_back({panes.library, &library, kLibrarySize});
  if (shown(host, panes.mixer)) items.push_back({panes.mixer, &arrangement.mixer, kMixerSize});
  if (shown(host, panes.playlist))
    items.push_back({panes.playlist, &arrangement.playlist, kPlaylistSize});
  if (shown(host, panes.beats))
    items.push_back({panes.beats, &arrangement.beats,
                     panes.beatsVertical ? kVerticalBeatsSize : kBeatsBandSize});
  return items;
}

// Whether a stored place collides with one placed before it. The half-unit margin lets panes
// that touch after scaling and rounding keep their places.
bool collides(const Rect& r, const std::vector<Rect>& placed) {
  const Rect inset{r.x + 0.5f, r.y + 0.5f, std::max(r.w - 1, 0.0f), std::max(r.h - 1, 0.0f)};
  return std::ranges::any_of(placed, [&](const Rect& p) { return rectsOverlap(inset, p); });
}

// An arrangement whose area is not positive is taken at the content's own size.
void ensureArea(OneWindowPaneRects& arrangement, const Rect& content) {
  if (arrangement.area.w <= 0 || arrangement.area.h <= 0)
    arrangement.area = areaOfContent(content);
}

// ---- storing a moved pane ----

std::optional<AreaRect> areaRectOf(const ViewHost& host, const View* pane,
                                   const AreaMapping& mapping) {
  if (pane == nullptr) return std::nullopt;
  const std::optional<Rect> rect = host.viewRect(pane);
  if (!rect) return std::nullopt;
  return mapping.toArea(*rect);
}

// The arrangement of what the window shows now, at one area unit per window unit.
OneWindowPaneRects arrangementOfWindow(const Rect& content, const OneWindowPanes& panes,
                                       const ViewHost& host) {
  OneWindowPaneRects made;
  made.area = areaOfContent(content);
  const AreaMapping mapping = AreaMapping::of(content, made.area);
  for (const View* player : panes.players)
    made.players.push_back(areaRectOf(host, player, mapping));
  made.mixer = areaRectOf(host, panes.mixer, mapping);
  made.playlist = areaRectOf(host, panes.playlist, mapping);
  made.beats = areaRectOf(host, panes.beats, mapping);
  made.library = areaRectOf(host, panes.library, mapping).value_or(AreaRect{});
  return made;
}

}  // namespace

void tileOneWindow(ViewHost& host, const Rect& content,
                   std::optional<OneWindowPaneRects>& arrangement, const OneWindowPanes& panes) {
  if (!hasRoom(content)) return;
  host.arrangeArea = content;
  if (arrangement) {
    placeArrangement(*arrangement, content, panes, host);
    return;
  }
  tileAutomatically(host, content, panes);
}

void placeArrangement(OneWindowPaneRects& arrangement, const Rect& content,
                      const OneWindowPanes& panes, ViewHost& host) {
  if (!hasRoom(content)) return;
  ensureArea(arrangement, content);
  arrangement.players.resize(panes.players.size());
  // The library always has a place; it takes part as a copy that counts as present.
  std::optional<AreaRect> library = arrangement.library;
  const std::vector<ArrangedItem> items = arrangedItems(arrangement, library, panes, host);
  const AreaMapping mapping = AreaMapping::of(content, arrangement.area);

  std::vector<Rect> placed;
  for (const ArrangedItem& item : items) {
    if (!*item.stored) continue;
    const Rect r = clampRectInto(mapping.toWindow(**item.stored), content);
    if (collides(r, placed)) {
      item.stored->reset();
      continue;
    }
    host.setRequestedRect(item.pane, r);
    placed.push_back(r);
  }
  for (const ArrangedItem& item : items) {
    if (*item.stored) continue;
    const PreferredSize size = item.preferred;
    const Rect r = findFreeSlot(size.w, size.h, content, placed, kFreeSlotGrid)
                       .value_or(clampRectInto(Rect{content.x, content.y, size.w, size.h},
                                               content));
    *item.stored = mapping.toArea(r);
    host.setRequestedRect(item.pane, r);
    placed.push_back(r);
  }
  if (library) arrangement.library = *library;
}

void storeArrangementRect(std::optional<OneWindowPaneRects>& arrangement, const Rect& content,
                          const OneWindowPanes& panes, const ViewHost& host, const View& pane,
                          const Rect& rect) {
  if (!hasRoom(content)) return;
  if (!arrangement) arrangement = arrangementOfWindow(content, panes, host);
  arrangement->players.resize(panes.players.size());
  ensureArea(*arrangement, content);
  const AreaRect stored = AreaMapping::of(content, arrangement->area).toArea(rect);

  const auto player = std::ranges::find(panes.players, &pane);
  if (player != panes.players.end()) {
    arrangement->players[static_cast<std::size_t>(player - panes.players.begin())] = stored;
    return;
  }
  if (&pane == panes.mixer) arrangement->mixer = stored;
  if (&pane == panes.playlist) arrangement->playlist = stored;
  if (&pane == panes.beats) arrangement->beats = stored;
  if (&pane == panes.library) arrangement->library = stored;
}

}  // namespace zel::player_ui::sdl
