#include "player_ui/sdl/windows/pointer_router.h"

#include <algorithm>

namespace zel::player_ui::sdl {
namespace {

// Far outside every window: a release there never counts as a click.
constexpr Point kNowhere{-1000000, -1000000};

}  // namespace

void PointerRouter::dispatch(const PointerEvent& event) {
  const Point p{event.x, event.y};
  if (event.phase != PointerPhase::Down) {
    const auto capture = captures.find(event.id);
    if (capture == captures.end()) {
      if (event.phase == PointerPhase::Move) {
        hovered = widgetAt(p);
        lastPosition = p;
      }
      return;
    }
    Widget* const widget = capture->second;
    if (event.phase == PointerPhase::Move) {
      widget->drag(p);
      return;
    }
    // A cancel ends the press like a lift, at the position it carries: the widget decides there
    // whether the press counts.
    captures.erase(capture);
    widget->release(p);
    return;
  }

  hovered = nullptr;  // a press hides the tooltip until the next move
  // A press while this pointer still holds a widget means its release never came: end that
  // press first, so the widget is not left held.
  if (const auto stale = captures.find(event.id); stale != captures.end()) {
    Widget* const widget = stale->second;
    captures.erase(stale);
    widget->release(kNowhere);
  }
  Widget* const widget = widgetAt(p);
  if (widget == nullptr) return;
  const bool heldByOther = std::ranges::any_of(
      captures, [widget](const auto& capture) { return capture.second == widget; });
  if (heldByOther) return;
  captures[event.id] = widget;
  widget->press(p);
}

Widget* PointerRouter::widgetAt(Point p) const {
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if ((*it)->rect.contains(p.x, p.y)) return *it;
  return nullptr;
}

void PointerRouter::cancelCaptures() {
  // Taken out first: a release must not find its own capture still in the map.
  const std::map<PointerId, Widget*> held = std::move(captures);
  captures.clear();
  for (const auto& [pointer, widget] : held) widget->release(kNowhere);
}

void PointerRouter::cancelCapture(PointerId pointer) {
  const auto capture = captures.find(pointer);
  if (capture == captures.end()) return;
  Widget* const widget = capture->second;
  captures.erase(capture);
  widget->release(kNowhere);
}

}  // namespace zel::player_ui::sdl
