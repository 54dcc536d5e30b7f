#include "player_ui/sdl/toolkit/widgets/track_column.h"

namespace zel::player_ui::sdl {
namespace {

// By display position; the last column takes whatever the others leave.
constexpr std::array<float, kTrackColumnCount - 1> kWidthFractions{0.25f, 0.26f, 0.15f, 0.10f,
                                                                   0.14f};

struct ColumnTitle {
  std::string_view key;      // of the translated title
  std::string_view english;  // the header's title before a view translates it
};

// By column number.
constexpr std::array<ColumnTitle, kTrackColumnCount> kColumnTitles{{
    {"column.artist", "Artist"},
    {"column.title", "Title"},
    {"column.genre", "Genre"},
    {"column.year", "Year"},
    {"column.time", "Time"},
    {"column.bpm", "BPM"},
}};

const ColumnTitle& titleOf(TrackColumn column) {
  const auto index = static_cast<std::size_t>(column);
  return kColumnTitles[index < kColumnTitles.size() ? index : 0];
}

}  // namespace

std::size_t trackColumnPosition(TrackColumn column) {
  for (std::size_t i = 0; i < kTrackColumnDisplayOrder.size(); ++i)
    if (kTrackColumnDisplayOrder[i] == column) return i;
  return 0;
}

std::array<Rect, kTrackColumnCount> trackColumnRects(Rect r) {
  std::array<Rect, kTrackColumnCount> rects;
  // Each left edge is the sum of the one before and its width, the same float sum a hit test
  // takes as that column's right edge: no point falls between two columns.
  float x = r.x;
  for (std::size_t i = 0; i < kWidthFractions.size(); ++i) {
    const float w = kWidthFractions[i] * r.w;
    rects[i] = {x, r.y, w, r.h};
    x += w;
  }
  rects.back() = {x, r.y, r.x + r.w - x, r.h};
  return rects;
}

Rect trackColumnRect(Rect r, TrackColumn column) {
  return trackColumnRects(r)[trackColumnPosition(column)];
}

std::string_view defaultColumnTitle(TrackColumn column) { return titleOf(column).english; }

std::string_view columnTitleKey(TrackColumn column) { return titleOf(column).key; }

}  // namespace zel::player_ui::sdl
