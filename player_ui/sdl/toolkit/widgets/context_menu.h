#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/menu_item.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// A plain list of entries opened at a point, kept inside its area. While open, its rectangle is
// the whole area, so a press anywhere there reaches it; closed, it has no rectangle at all.
class ContextMenu : public Widget {
 public:
  // What itemAt gives besides an item's index.
  static constexpr std::int64_t noItem = -1;   // closed, or no press
  static constexpr std::int64_t outside = -2;  // open, but off the entries

  // The views call this in every layout, so an open menu follows its area.
  void setArea(Rect where);
  // Takes the list over; an empty list closes the menu.
  void setItems(std::vector<MenuItem> list);
  // Opens with the top-left corner at the point, moved left and up as far as the area needs.
  // Nothing without items.
  void openAt(Point p);
  void close();

  std::int64_t itemAt(Point p) const;
  Rect menuRect() const;

  void press(Point p) override;
  // Acts only when the release hits what the press hit: an enabled entry is chosen and closes the
  // menu, a disabled one keeps it open, and a press and release off the entries close it.
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  std::vector<MenuItem> items;
  Rect area;                           // where the menu must stay
  Point anchor;                        // where it was opened
  bool open = false;
  std::int64_t pressedItem = noItem;   // the entry under the press, or noItem or outside
  std::optional<std::int32_t> chosen;  // latch: the chosen entry's id
};

}  // namespace zel::player_ui::sdl
