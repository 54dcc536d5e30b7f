/*
 * Keeps a list of entries, places it near the opening point and records the id of the entry
 * chosen. Opening swaps the widget's rectangle from empty to the whole area, and closing empties
 * it again. Press and release both go through itemAt, which takes the menu's position from
 * menuRect, as draw does, so hits and drawn rows agree.
 */
#include "player_ui/sdl/toolkit/widgets/context_menu.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float widestMenu = 260;
constexpr float rowHeight = 44;
constexpr float textInset = 12;

}  // namespace

void ContextMenu::setArea(Rect where) {
  area = where;
  rect = open ? area : Rect{};
}

void ContextMenu::setItems(std::vector<MenuItem> list) {
  items = std::move(list);
  if (items.empty()) close();
}

void ContextMenu::openAt(Point p) {
  if (items.empty()) return;
  anchor = p;
  open = true;
  rect = area;
  pressedItem = noItem;
}

void ContextMenu::close() {
  open = false;
  pressedItem = noItem;
  rect = {};
}

Rect ContextMenu::menuRect() const {
  const float width = std::min(area.w, widestMenu);
  const float height = static_cast<float>(items.size()) * rowHeight;
  // A menu larger than the area sticks to its top-left corner.
  const float x = std::clamp(anchor.x, area.x, std::max(area.x, area.x + area.w - width));
  // The inner max keeps the upper bound of clamp from falling below the lower one, which would be
  // undefined behaviour. In an area from 0 to 600, three entries take 132, so opening at y 550
  // moves the top to 468.
  const float y = std::clamp(anchor.y, area.y, std::max(area.y, area.y + area.h - height));
  return {x, y, width, height};
}

std::int64_t ContextMenu::itemAt(Point p) const {
  if (!open) return noItem;
  const Rect m = menuRect();
  if (!m.contains(p.x, p.y)) return outside;
  const auto row = static_cast<std::int64_t>((p.y - m.y) / rowHeight);
  // Rounding at the bottom edge could give one row too many, so the last entry takes it.
  return std::min(row, static_cast<std::int64_t>(items.size()) - 1);
}

void ContextMenu::press(Point p) { pressedItem = itemAt(p); }

void ContextMenu::release(Point p) {
  const std::int64_t hit = itemAt(p);
  const std::int64_t pressed = std::exchange(pressedItem, noItem);
  if (hit != pressed || hit == noItem) return;
  if (hit >= 0) {
    const MenuItem& item = items[static_cast<std::size_t>(hit)];
    if (!item.enabled) return;
    chosen = item.id;
  }
  // Reached after a choice and also after a click on outside, which is negative and so skips the
  // block above.
  close();
}

void ContextMenu::draw(Canvas& canvas) {
  if (!open) return;
  const Palette& colours = palette();
  const Rect m = menuRect();
  canvas.fillRoundedRect(m, 4, colours.controlBorder, colours.controlBorder);
  for (std::size_t j = 0; j < items.size(); ++j) {
    const Rect row{m.x, m.y + rowHeight * static_cast<float>(j), m.w, rowHeight};
    const bool isPressed = pressedItem == static_cast<std::int64_t>(j);
    const Color text = !items[j].enabled ? colours.hintText
                       : isPressed       ? colours.selectedText
                                         : colours.text;
    drawPopupRow(canvas, row, items[j].label, isPressed, text, textInset);
  }
}

}  // namespace zel::player_ui::sdl
