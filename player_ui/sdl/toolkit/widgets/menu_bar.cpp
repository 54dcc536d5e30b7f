#include "player_ui/sdl/toolkit/widgets/menu_bar.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float titleMargin = 28;  // 14 on each side of a title text
constexpr float narrowestTitle = 64;
// A menu is this wide unless an entry needs more: then it grows to that entry (in the area).
constexpr float usualMenuWidth = 340;
constexpr float rowHeight = 44;
constexpr float edge = 14;          // a menu's text and lines stand this far from its sides
constexpr float labelLeft = 38;     // room for the check mark before the label
constexpr float labelMargin = 52;   // the menu's width less this is the label's room
constexpr float checkTop = 15;
constexpr float checkSide = 14;
constexpr float statusMargin = 28;  // kept free between the titles and the status text

float sum(const std::vector<float>& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0.0f);
}

// Narrow titles keep their width; the widest get equal parts of what the narrow ones leave.
void shareOut(std::vector<float>& widths, float barWidth) {
  // A copy is sorted because widths itself must stay in menu order.
  std::vector<float> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  float room = std::max(barWidth, 0.0f);
  float left = static_cast<float>(sorted.size());
  float share = 0;
  // Going from the narrowest up, a title that fits its equal share is paid out and the others
  // divide what remains. For widths 64, 100 and 200 in a bar of 300 the shares are 100, 118 and
  // 136, so the loop stops at the last title, which is cut to 136 and fills the bar exactly.
  for (const float width : sorted) {
    share = room / left;
    if (width > share) break;
    room -= width;
    left -= 1;
  }
  for (float& width : widths) width = std::min(width, share);
}

}  // namespace

void MenuBar::setRects(Rect barRect, Rect openArea) {
  bar = barRect;
  area = openArea;
  rect = openMenu ? area : bar;
}

void MenuBar::setMenus(std::vector<Menu> list) {
  menus = std::move(list);
  // A menu whose index is still in range stays open, so handing over the same list again does not
  // shut it.
  if (openMenu && *openMenu >= menus.size()) close();
}

void MenuBar::close() {
  openMenu.reset();
  pressHit = {};
  rect = bar;
}

std::vector<float> MenuBar::titleWidths() const {
  std::vector<float> widths(menus.size());
  for (std::size_t i = 0; i < menus.size(); ++i) {
    // Before the first drawing no title has been measured: each is then the narrowest width.
    const float text = i < titleTextWidths.size() ? titleTextWidths[i] : 0;
    // A text of 50 gives 78; one of 20 would give 48 and is raised to 64.
    widths[i] = std::max(text + titleMargin, narrowestTitle);
  }
  // Titles are squeezed only when the bar is overfull, and then possibly below narrowestTitle.
  if (sum(widths) > bar.w) shareOut(widths, bar.w);
  return widths;
}

Rect MenuBar::titleRectOf(const std::vector<float>& widths, std::uint64_t i) const {
  if (i >= widths.size()) return {};
  const float before = std::accumulate(widths.begin(), widths.begin() + static_cast<long>(i), 0.0f);
  // Right to left, the first title sits at the right edge and later ones run leftward: in a bar
  // from 0 to 600, widths 80 and 100 start at 520 and 420.
  const float x = rightToLeft ? bar.x + bar.w - before - widths[i] : bar.x + before;
  return {x, bar.y, widths[i], bar.h};
}

Rect MenuBar::titleRect(std::uint64_t i) const { return titleRectOf(titleWidths(), i); }

Rect MenuBar::menuRect(std::uint64_t i) const {
  if (i >= menus.size()) return {};
  const Rect title = titleRect(i);
  const float wanted = i < menuTextWidths.size() ? menuTextWidths[i] : 0;
  const float width = std::min(area.w, std::max(usualMenuWidth, wanted));
  float x = rightToLeft ? title.x + title.w - width : title.x;
  x = std::max(std::min(x, area.x + area.w - width), area.x);
  const float height = static_cast<float>(menus[i].items.size()) * rowHeight;
  // Every entry stays reachable: a menu that would run out of the area's bottom opens upward
  // when it fits over its bar, else it moves up, over the bar if it must, never above the area.
  float top = bar.y + bar.h;
  if (top + height > area.y + area.h)
    top = bar.y - height >= area.y ? bar.y - height : std::max(area.y + area.h - height, area.y);
  return {x, top, width, height};
}

MenuHit MenuBar::hitTest(Point p) const {
  const bool menuOpen = openMenu && *openMenu < menus.size();
  // The open menu comes first: one moved up over the bar lies on top of the titles there.
  if (menuOpen) {
    const Rect m = menuRect(*openMenu);
    // The menu's own rectangle decides, row by row, so its last row ends where the menu does.
    if (m.contains(p.x, p.y)) {
      const auto row = static_cast<std::uint64_t>((p.y - m.y) / rowHeight);
      return {MenuHit::Kind::Item,
              std::min<std::uint64_t>(row, menus[*openMenu].items.size() - 1)};
    }
  }
  const std::vector<float> widths = titleWidths();
  for (std::uint64_t i = 0; i < widths.size(); ++i)
    if (titleRectOf(widths, i).contains(p.x, p.y)) return {MenuHit::Kind::Title, i};
  if (!menuOpen) return {};
  return {MenuHit::Kind::Elsewhere, 0};
}

void MenuBar::press(Point p) { pressHit = hitTest(p); }

void MenuBar::release(Point p) {
  const MenuHit hit = hitTest(p);
  const MenuHit pressed = std::exchange(pressHit, MenuHit{});
  if (hit != pressed) return;
  switch (hit.kind) {
    case MenuHit::Kind::Title:
      // Its own open menu closes; any other title opens its menu in place of the open one.
      if (openMenu == hit.index) {
        close();
      } else {
        openMenu = hit.index;
        rect = area;
      }
      return;
    case MenuHit::Kind::Item: {
      const std::vector<MenuItem>& items = menus[*openMenu].items;
      // A disabled entry returns before close, so the menu stays open.
      if (hit.index >= items.size() || !items[hit.index].enabled) return;
      chosen = items[hit.index].id;
      close();
      return;
    }
    case MenuHit::Kind::Elsewhere:
      close();
      return;
    case MenuHit::Kind::Nothing:
      return;
  }
}

void MenuBar::draw(Canvas& canvas) {
  if (bar.empty()) return;
  const Palette& colours = palette();
  const float lineHeight = canvas.lineHeight();
  const float textTop = bar.y + (bar.h - lineHeight) / 2;
  canvas.fillRoundedRect(bar, 0, colours.menuBarTop, colours.menuBarBottom);
  canvas.fillRect({bar.x, bar.y + bar.h - 1, bar.w, 1}, colours.separator);

  titleTextWidths.assign(menus.size(), 0);
  for (std::size_t i = 0; i < menus.size(); ++i)
    titleTextWidths[i] = canvas.textWidth(menus[i].title);
  menuTextWidths.assign(menus.size(), 0);
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (const MenuItem& item : menus[i].items) {
      const float shortcut =
          item.shortcut.empty() ? 0 : canvas.textWidth(item.shortcut) + edge;
      menuTextWidths[i] =
          std::max(menuTextWidths[i], canvas.textWidth(item.label) + labelMargin + shortcut);
    }
  const std::vector<float> widths = titleWidths();
  for (std::uint64_t i = 0; i < menus.size(); ++i) {
    const Rect title = titleRectOf(widths, i);
    const bool isOpen = openMenu == i;
    if (isOpen) canvas.fillRoundedRect(title, 0, colours.selectionTop, colours.selectionBottom);
    const float room = title.w - titleMargin;
    canvas.drawTextFitted({title.x + (title.w - std::min(room, titleTextWidths[i])) / 2, textTop},
                          menus[i].title, isOpen ? colours.selectedText : colours.text, room);
  }

  if (!status.empty()) {
    const float statusWidth = canvas.textWidth(status);
    // Shown only where it cannot touch the titles.
    if (bar.w >= sum(widths) + statusWidth + statusMargin) {
      const float x = rightToLeft ? bar.x + edge : bar.x + bar.w - edge - statusWidth;
      canvas.drawText({x, textTop}, status, colours.hintText);
    }
  }

  if (openMenu && *openMenu < menus.size()) drawMenu(canvas, menus[*openMenu], menuRect(*openMenu));
}

void MenuBar::drawMenu(Canvas& canvas, const Menu& menu, const Rect& m) {
  const Palette& colours = palette();
  // A rectangle one unit larger on each side, painted first, leaves a border round the menu.
  canvas.fillRoundedRect({m.x - 1, m.y - 1, std::max(m.w + 2, 0.0f), std::max(m.h + 2, 0.0f)}, 4,
                         colours.controlBorder, colours.controlBorder);
  canvas.fillRoundedRect(m, 3, colours.menuTop, colours.menuBottom);
  const float textOffset = (rowHeight - canvas.lineHeight()) / 2;
  for (std::size_t j = 0; j < menu.items.size(); ++j) {
    const MenuItem& item = menu.items[j];
    const float rowTop = m.y + rowHeight * static_cast<float>(j);
    const Color colour = item.enabled ? colours.text : colours.hintText;
    // The first entry has nothing above it to be separated from.
    if (item.separatorBefore && j > 0)
      canvas.fillRect({m.x + edge, rowTop, std::max(m.w - 2 * edge, 0.0f), 1}, colours.separator);
    if (item.checked) {
      const float checkX = rightToLeft ? m.x + m.w - 2 * edge : m.x + edge;
      drawCheckMark(canvas, {checkX, rowTop + checkTop, checkSide, checkSide}, colour);
    }
    // A menu of 340 leaves its label 288; a shortcut 60 wide takes that much and a gap of 14 more,
    // leaving 214.
    float room = std::max(m.w - labelMargin, 0.0f);
    const float textTop = rowTop + textOffset;
    if (!item.shortcut.empty()) {
      const float shortcutWidth = canvas.textWidth(item.shortcut);
      const float x = rightToLeft ? m.x + edge : m.x + m.w - edge - shortcutWidth;
      canvas.drawText({x, textTop}, item.shortcut, colours.hintText);
      room = std::max(room - shortcutWidth - edge, 0.0f);
    }
    // Right to left, the label's right edge is fixed, so its start depends on the width left after
    // any cut.
    const float labelX = rightToLeft
                             ? m.x + m.w - labelLeft - std::min(room, canvas.textWidth(item.label))
                             : m.x + labelLeft;
    canvas.drawTextFitted({labelX, textTop}, item.label, colour, room);
  }
  canvas.fillRect({m.x, m.y + m.h, m.w, 1}, colours.separator);
}

}  // namespace zel::player_ui::sdl
