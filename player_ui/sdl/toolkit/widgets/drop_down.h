#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// What a point hits on a drop-down.
struct DropDownHit {
  enum class Kind : std::uint8_t {
    Nothing = 0,
    Box = 1,
    Item = 2,
    Elsewhere = 3,  // in the area but on no item, while the list is open
  };
  Kind kind = Kind::Nothing;
  std::uint64_t item = 0;  // the item's index; 0 unless kind is Item

  bool operator==(const DropDownHit&) const = default;
};

// A box showing the selected item that opens a list of all items under it, or over it when the
// list only fits there; a list that fits neither way moves up to end at the area's bottom. While open, its rectangle is the whole area the list may use, so every
// press in that area reaches it and a press and release off the items closes it.
class DropDown : public Widget {
 public:
  // The views call this in every layout, so an open list follows its area.
  void setRects(Rect closedBox, Rect openArea);
  // Takes the list over. A list that differs from the old one clears a choice not yet taken (it
  // named an item of the old list) and a selection past its end; an open drop-down left without
  // items closes.
  void setItems(std::vector<std::string> list);
  void close();

  DropDownHit hitTest(Point p) const;
  // Item i's row of the open list.
  Rect itemRect(std::uint64_t i) const;
  // The choice not yet taken, when it names an item of the current list; clears it either way.
  std::optional<std::uint64_t> takeChosen();

  void press(Point p) override;
  // Acts only when the release hits what the press hit: the box opens or closes the list, an
  // item is chosen, elsewhere closes.
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  std::vector<std::string> items;         // UTF-8
  std::optional<std::uint64_t> selected;  // shown in the box and highlighted; set by the view
  Rect box;                               // the closed control
  Rect area;                              // where the open list may go
  bool open = false;
  DropDownHit pressHit;                   // what the current press hit
  std::optional<std::uint64_t> chosen;    // latch: the index of the item chosen

 private:
  float listTop() const;
  bool selects(std::uint64_t i) const { return selected && *selected == i; }
};

}  // namespace zel::player_ui::sdl
