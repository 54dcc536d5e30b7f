#pragma once

#include <array>
#include <optional>
#include <string>

#include "player_ui/sdl/toolkit/widgets/track_column.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// The row of column titles above a track list: shows the column the list is sorted by, with an
// arrow for the direction, and reports a click on a title. The owning view sorts and queries
// again; the header only shows what it is told by setSort.
class ColumnHeader : public Widget {
 public:
  ColumnHeader();

  void setSort(TrackColumn column, bool descending);
  // The column under the point; none outside rect.
  std::optional<TrackColumn> hitTest(Point p) const;
  // A click needs the press and the release on the same title.
  void press(Point p) override;
  void release(Point p) override;
  std::optional<TrackColumn> takeClicked();
  void draw(Canvas& canvas) override;

  // By display position; the view puts translated titles here.
  std::array<std::string, kTrackColumnCount> titles;
  TrackColumn sortColumn = TrackColumn::Artist;
  bool descending = false;
  std::optional<TrackColumn> pressedColumn;  // the title under the current press
  std::optional<TrackColumn> clicked;        // latch
};

}  // namespace zel::player_ui::sdl
