#include "player_ui/sdl/windows/one_window_arrangement.h"

#include <algorithm>

namespace zel::player_ui::sdl {
namespace {

constexpr float kGap = 6;  // the margin around the panes and the gap between two of them
// The least height of the panes under the players when the library stands between them.
constexpr float kLeastBelowPlayers = 150;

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

// The horizontal beat view's band at the top: a third of the height at most. Gives the height
// it takes, gap included.
float placeBeatsBand(const Rect& area, const PaneCounts& counts, const PaneSizes& sizes,
                     OneWindowArrangement& result) {
  if (!counts.beats || counts.beatsVertical) return 0;
  const float band = std::max(std::min((area.h - 2 * kGap) / 3, sizes.bandHeight), 0.0f);
  result.beats = Rect{area.x + kGap, area.y + kGap, std::max(area.w - 2 * kGap, 0.0f), band};
  return band + kGap;
}

OneWindowArrangement standardTiling(const Rect& area, const PaneCounts& counts,
                                    const PaneSizes& sizes) {
  OneWindowArrangement result;
  const bool beatsInRow = counts.beats && counts.beatsVertical;
  // The vertical beat view is as wide as the beats band is high.
  const float middleWidth = counts.mixer ? sizes.mixerWidth : sizes.bandHeight;

  const float left = area.x + kGap;
  const float usableWidth = std::max(area.w - 2 * kGap, 0.0f);
  const float used = placeBeatsBand(area, counts, sizes, result);
  float top = area.y + kGap + used;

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

// The vertical beat view under the first player and the playlist under the last, down to the
// bottom margin; one player has them share the room under it.
void placeUnderPlayers(const PaneCounts& counts, float bottom, OneWindowArrangement& result) {
  const Rect first = result.players.front();
  const Rect last = result.players.back();
  const float top = first.y + first.h + kGap;
  const float height = std::max(bottom - top, 0.0f);
  const bool beats = counts.beats && counts.beatsVertical;
  if (beats && counts.playlist && result.players.size() == 1) {
    const float half = std::max((first.w - kGap) / 2, 0.0f);
    result.beats = Rect{first.x, top, half, height};
    result.playlist = Rect{first.x + half + kGap, top, half, height};
    return;
  }
  if (beats) result.beats = Rect{first.x, top, first.w, height};
  if (counts.playlist) result.playlist = Rect{last.x, top, last.w, height};
}

// Player 0, the middle column with the mixer over the library, then players 1 to n - 1; under
// the players the vertical beat view (under the first) and the playlist (under the last).
OneWindowArrangement libraryBetweenPlayers(const Rect& area, const PaneCounts& counts,
                                           const PaneSizes& sizes) {
  OneWindowArrangement result;
  const float left = area.x + kGap;
  const float usableWidth = std::max(area.w - 2 * kGap, 0.0f);
  const float top = area.y + kGap + placeBeatsBand(area, counts, sizes, result);
  const float bottom = area.y + area.h - kGap;
  const float columnHeight = std::max(bottom - top, 0.0f);
  const bool beatsBelow = counts.beats && counts.beatsVertical;
  const bool anythingBelow = beatsBelow || counts.playlist;

  const std::size_t players = static_cast<std::size_t>(counts.players);
  const float gaps = static_cast<float>(players) * kGap;  // players + 1 columns
  // The playlist under the last player keeps the room its buttons need.
  const float below = counts.playlist ? std::max(kLeastBelowPlayers, sizes.playlistLeastHeight)
                                      : kLeastBelowPlayers;
  const float rowRoom = anythingBelow ? columnHeight - kGap - below : columnHeight;
  const float scale = std::max(
      std::min({1.0f,
                std::max(usableWidth - gaps - sizes.libraryLeastWidth, 0.0f) /
                    (static_cast<float>(players) * sizes.playerWidth),
                std::max(rowRoom, 0.0f) / sizes.playerHeight}),
      0.0f);
  const float playerWidth = scale * sizes.playerWidth;
  const float playerHeight = scale * sizes.playerHeight;
  const float middleWidth =
      std::max(usableWidth - gaps - static_cast<float>(players) * playerWidth, 0.0f);

  result.players.resize(players);
  float x = left;
  float middleX = left;
  for (std::size_t i = 0; i < players; ++i) {
    result.players[i] = Rect{x, top, playerWidth, playerHeight};
    x += playerWidth + kGap;
    if (i == 0) {
      middleX = x;
      x += middleWidth + kGap;
    }
  }

  float libraryTop = top;
  if (counts.mixer) {
    const float mixerHeight = std::max(
        std::min(sizes.mixerHeight * std::min(1.0f, middleWidth / sizes.mixerWidth),
                 columnHeight - kGap - sizes.libraryLeastHeight),
        0.0f);
    result.mixer = Rect{middleX, top, middleWidth, mixerHeight};
    libraryTop += mixerHeight + kGap;
  }
  result.library = Rect{middleX, libraryTop, middleWidth, std::max(bottom - libraryTop, 0.0f)};

  placeUnderPlayers(counts, bottom, result);
  return result;
}

// The scale of the smaller of the players and the mixer, against their preferred sizes.
float rowScale(const OneWindowArrangement& a, const PaneSizes& sizes) {
  float scale = a.players.empty() ? 1.0f : a.players.front().w / sizes.playerWidth;
  if (a.mixer) scale = std::min(scale, a.mixer->h / sizes.mixerHeight);
  return scale;
}

// Whether the playlist pane, where there is one, has its least size.
bool holdsPlaylist(const OneWindowArrangement& a, const PaneSizes& sizes) {
  return !a.playlist ||
         (a.playlist->w >= sizes.playlistLeastWidth && a.playlist->h >= sizes.playlistLeastHeight);
}

}  // namespace

OneWindowArrangement arrangeOneWindow(const Rect& area, const PaneCounts& counts,
                                      const PaneSizes& sizes) {
  OneWindowArrangement standard = standardTiling(area, counts, sizes);
  if (counts.players == 0 || !standard.library ||
      standard.library->h >= sizes.libraryLeastHeight)
    return standard;
  OneWindowArrangement between = libraryBetweenPlayers(area, counts, sizes);
  if (rowScale(between, sizes) <= rowScale(standard, sizes)) return standard;
  // Under a narrow player the playlist's buttons would lose their labels.
  if (!holdsPlaylist(between, sizes) && holdsPlaylist(standard, sizes)) return standard;
  return between;
}

}  // namespace zel::player_ui::sdl
