#include "player_ui/sdl/windows/one_window_arrangement.h"

#include <algorithm>

namespace zel::player_ui::sdl {
namespace {

constexpr float kGap = 6;  // the margin around the panes and the gap between two of them

// One pane of the row: a player (by index) or the middle item between the first two players.
struct RowItem {
  bool middle = false;
  std::size_t player = 0;
};

std::vector<RowItem> rowItems(std::size_t players, bool middle) {
  std::vector<RowItem> items;
  if (players > 0) items.push_back({false, 0});
  if (middle) items.push_back({true, 0});
  for (std::size_t i = 1; i < players; ++i) items.push_back({false, i});
  return items;
}

}  // namespace

OneWindowArrangement arrangeOneWindow(const Rect& area, const PaneCounts& counts,
                                      const PaneSizes& sizes) {
  OneWindowArrangement result;
  const bool beatsOnTop = counts.beats && !counts.beatsVertical;
  const bool beatsInRow = counts.beats && counts.beatsVertical;
  // The vertical beat view is as wide as the beats band is high.
  const float middleWidth = counts.mixer ? sizes.mixerWidth : sizes.bandHeight;

  const float left = area.x + kGap;
  const float usableWidth = std::max(area.w - 2 * kGap, 0.0f);
  float top = area.y + kGap;
  float used = 0;
  if (beatsOnTop) {
    const float band = std::max(std::min((area.h - 2 * kGap) / 3, sizes.bandHeight), 0.0f);
    result.beats = Rect{left, top, usableWidth, band};
    top += band + kGap;
    used = band + kGap;
  }

  const std::size_t players = static_cast<std::size_t>(counts.players);
  const std::vector<RowItem> items = rowItems(players, counts.mixer || beatsInRow);
  const bool bottomBand = counts.library || counts.playlist;
  if (!items.empty()) {
    const bool hasMiddle = items.size() > players;
    const float preferredWidth =
        static_cast<float>(players) * sizes.playerWidth + (hasMiddle ? middleWidth : 0);
    const float gaps = static_cast<float>(items.size() - 1) * kGap;
    // With a band below, the row takes at most half the height under the beats band.
    const float rowRoom = bottomBand ? (area.h - used) * 0.5f
                                     : std::max(area.h - used - 2 * kGap, 0.0f);
    const float scale =
        std::max(std::min({1.0f, std::max(usableWidth - gaps, 0.0f) / preferredWidth,
                           rowRoom / sizes.playerHeight}),
                 0.0f);
    const float rowHeight = scale * sizes.playerHeight;
    float x = left + std::max((usableWidth - (preferredWidth * scale + gaps)) / 2, 0.0f);
    result.players.resize(players);
    for (const RowItem& item : items) {
      if (!item.middle) {
        const float width = scale * sizes.playerWidth;
        result.players[item.player] = Rect{x, top, width, rowHeight};
        x += width + kGap;
        continue;
      }
      const float width = scale * middleWidth;
      if (!beatsInRow) {
        result.mixer = Rect{x, top, width, rowHeight};
      } else if (counts.mixer) {
        // The mixer at the row's bottom, the vertical beat view above it.
        const float mixerHeight = std::min(rowHeight, scale * sizes.mixerHeight);
        result.mixer = Rect{x, top + rowHeight - mixerHeight, width, mixerHeight};
        result.beats = Rect{x, top, width, std::max(rowHeight - mixerHeight - kGap, 0.0f)};
      } else {
        result.beats = Rect{x, top, width, rowHeight};
      }
      x += width + kGap;
    }
    top += rowHeight + kGap;
  }

  if (!bottomBand) return result;
  const float bandHeight = std::max(area.y + area.h - kGap - top, 0.0f);
  if (counts.library && counts.playlist) {
    const float room = usableWidth - kGap;
    const float playlistWidth = std::min(std::max(room, 0.0f) * 0.4f, sizes.playlistWidth);
    const float libraryWidth = std::max(room - playlistWidth, 0.0f);
    result.library = Rect{left, top, libraryWidth, bandHeight};
    result.playlist = Rect{left + libraryWidth + kGap, top, playlistWidth, bandHeight};
  } else if (counts.library) {
    result.library = Rect{left, top, usableWidth, bandHeight};
  } else {
    result.playlist = Rect{left, top, usableWidth, bandHeight};
  }
  return result;
}

}  // namespace zel::player_ui::sdl
