#include "player_ui/sdl/toolkit/widgets/drop_down.h"

#include <algorithm>

#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float itemHeight = 40;
constexpr float textInset = 10;
constexpr float boxTextRoom = 40;  // the box's width less this is its text's room; the arrow
                                   // sits in what is left at the right
constexpr float arrowWidth = 10;
constexpr float arrowHeight = 5;
constexpr float arrowFromRight = 20;

}  // namespace

void DropDown::setRects(Rect closedBox, Rect openArea) {
  box = closedBox;
  area = openArea;
  rect = open ? area : box;
}

void DropDown::setItems(std::vector<std::string> list) {
  // The dialogs and the mixer hand over the same list every tick, before they take the choice:
  // only a real change may drop it.
  if (list != items) chosen.reset();
  items = std::move(list);
  // An index still in range survives, even if it now names a different text.
  if (selected && *selected >= items.size()) selected.reset();
  if (open && items.empty()) close();
}

void DropDown::close() {
  open = false;
  pressHit = {};
  rect = box;
}

float DropDown::listTop() const {
  const float height = static_cast<float>(items.size()) * itemHeight;
  const float below = box.y + box.h;
  const float above = box.y - height;
  // Upward only when the list runs out of the area below and fits above; a list that fits
  // neither way moves up until it ends at the area's bottom (over the box), never above the
  // area's top, so that every item the area can hold is inside it.
  if (below + height <= area.y + area.h) return below;
  if (above >= area.y) return above;
  return std::max(area.y + area.h - height, area.y);
}

Rect DropDown::itemRect(std::uint64_t i) const {
  return {box.x, listTop() + itemHeight * static_cast<float>(i), box.w, itemHeight};
}

DropDownHit DropDown::hitTest(Point p) const {
  // The open list comes first: one moved up over the box lies on top of it.
  if (open)
    for (std::uint64_t i = 0; i < items.size(); ++i)
      if (itemRect(i).contains(p.x, p.y)) return {DropDownHit::Kind::Item, i};
  if (box.contains(p.x, p.y)) return {DropDownHit::Kind::Box, 0};
  if (!open) return {};
  return {DropDownHit::Kind::Elsewhere, 0};
}

std::optional<std::uint64_t> DropDown::takeChosen() {
  const std::optional<std::uint64_t> taken = std::exchange(chosen, std::nullopt);
  if (taken && *taken < items.size()) return taken;
  return std::nullopt;
}

void DropDown::press(Point p) { pressHit = hitTest(p); }

void DropDown::release(Point p) {
  const DropDownHit hit = hitTest(p);
  const DropDownHit pressed = std::exchange(pressHit, DropDownHit{});
  // Kind and item are both compared, so sliding from one item to another does nothing.
  if (hit != pressed) return;
  switch (hit.kind) {
    case DropDownHit::Kind::Box:
      if (open) {
        close();
      } else if (!items.empty()) {
        open = true;
        rect = area;
      }
      return;
    case DropDownHit::Kind::Item:
      chosen = hit.item;
      close();
      return;
    case DropDownHit::Kind::Elsewhere:
      close();
      return;
    case DropDownHit::Kind::Nothing:
      return;
  }
}

void DropDown::draw(Canvas& canvas) {
  if (box.empty()) return;
  const Palette& colours = palette();
  drawButtonFace(canvas, box, colours.buttonFace, false, 6);
  // selected is public and can be set past the end, so it is checked before use; the box then
  // shows no text.
  if (selected && *selected < items.size())
    canvas.drawTextFitted({box.x + textInset, box.y + (box.h - canvas.lineHeight()) / 2},
                          items[*selected], colours.text, box.w - boxTextRoom);
  const float arrowLeft = box.x + box.w - arrowFromRight;
  const float arrowTop = box.y + (box.h - arrowHeight) / 2;
  canvas.fillTriangle({arrowLeft, arrowTop}, {arrowLeft + arrowWidth, arrowTop},
                      {arrowLeft + arrowWidth / 2, arrowTop + arrowHeight}, colours.text);
  if (!open) return;

  const float top = listTop();
  canvas.fillRoundedRect({box.x, top, box.w, static_cast<float>(items.size()) * itemHeight}, 4,
                         colours.controlBorder, colours.controlBorder);
  for (std::uint64_t i = 0; i < items.size(); ++i) {
    const bool current = selects(i);
    drawPopupRow(canvas, itemRect(i), items[i], current,
                 current ? colours.selectedText : colours.text, textInset);
  }
}

}  // namespace zel::player_ui::sdl
