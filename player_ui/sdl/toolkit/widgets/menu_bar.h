#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/menu.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// What a point hits on a menu bar.
struct MenuHit {
  enum class Kind : std::uint8_t {
    Nothing = 0,
    Title = 1,
    Item = 2,       // an entry of the open menu
    Elsewhere = 3,  // off the titles and entries while a menu is open
  };
  Kind kind = Kind::Nothing;
  std::uint64_t index = 0;  // the title's or entry's index; 0 otherwise

  bool operator==(const MenuHit&) const = default;
};

// A row of menu titles, each opening a menu of entries with check marks, shortcut hints and
// separators, and a status text at the free end of the bar. While a menu is open the bar's
// rectangle is the whole area menus may use, so a press anywhere there reaches it.
class MenuBar : public Widget {
 public:
  void setRects(Rect barRect, Rect openArea);
  // Takes the menus over; an open menu whose index is past the new end closes.
  void setMenus(std::vector<Menu> list);
  void close();

  // Every title's width: its text and a margin of 14 on each side, at least 64. When they do not
  // fit the bar, narrow titles keep their width and the widest share what is left equally.
  std::vector<float> titleWidths() const;
  Rect titleRect(std::uint64_t i) const;  // empty past the end
  // Under its title, kept inside the area: over the bar, or moved up as far as it must, where
  // it would run out of the area's bottom. 340 wide, or as wide as its widest entry asks.
  Rect menuRect(std::uint64_t i) const;
  MenuHit hitTest(Point p) const;

  void press(Point p) override;
  // Acts only when the release hits what the press hit: a title opens its menu (or closes its own
  // open one), an enabled entry is chosen, elsewhere closes.
  void release(Point p) override;
  // Measures the title texts and the entries anew for the next layout.
  void draw(Canvas& canvas) override;

  std::vector<Menu> menus;
  std::vector<float> titleTextWidths;  // the title texts' widths measured in the last drawing
  std::vector<float> menuTextWidths;   // per menu, the width its widest entry asks for, likewise
  Rect bar;
  Rect area;                           // where open menus may go
  std::string status;                  // at the free end of the bar; empty for none
  bool rightToLeft = false;            // titles run from the right, menus align to their right
  std::optional<std::uint64_t> openMenu;
  MenuHit pressHit;                    // what the current press hit
  std::optional<std::int32_t> chosen;  // latch: the chosen entry's id

 private:
  void drawMenu(Canvas& canvas, const Menu& menu, const Rect& m);
  Rect titleRectOf(const std::vector<float>& widths, std::uint64_t i) const;
};

}  // namespace zel::player_ui::sdl
