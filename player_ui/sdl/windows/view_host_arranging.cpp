// The view host's arranging mode: the user moves panes by dragging them, resizes them at their
// bottom-right corner, moves and resizes the selected one with the arrow keys, and ends with the
// Done button or Escape. Sections: starting and stopping; the pointer; the keys; the overlay.

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/windows/pane_geometry.h"
#include "player_ui/sdl/windows/view_host.h"

namespace zel::player_ui::sdl {
namespace {

// Where a cancelled press of the Done button is released: outside everything, so it never clicks.
constexpr Point kNowhere{-1000000, -1000000};

// Dragged panes snap to this grid when no edge is near.
constexpr float kDragGrid = 5;
// The resize handle: the pane's bottom-right corner of this side.
constexpr float kHandle = 32;

// The overlay's colours (0xAABBGGRR): a black veil, faint white grid lines, and the outlines of a
// dragged pane that fits (green) or does not (red), the selected pane and every other pane.
constexpr Color kVeil = 0x6E000000;
constexpr Color kGridLine = 0x16FFFFFF;
constexpr Color kFits = 0xFF5AC846;
constexpr Color kOverlaps = 0xFF323CE6;
constexpr Color kSelected = 0xFFFFBE78;
constexpr Color kPane = 0xFFEB8214;
constexpr float kGridSpacing = 20;
constexpr float kOutline = 2;
constexpr float kSelectedOutline = 4;

// The keyboard steps: 1 unit, 10 with Shift.
constexpr float kStep = 1;
constexpr float kShiftStep = 10;

// What an arrow key does to the selected pane: a move, or with Ctrl a change of size.
struct Nudge {
  float dx = 0;
  float dy = 0;
  float dw = 0;
  float dh = 0;
};

std::optional<Nudge> nudgeOf(EditCommand command) {
  switch (command) {
    case EditCommand::Up: return Nudge{0, -kStep, 0, 0};
    case EditCommand::Down: return Nudge{0, kStep, 0, 0};
    case EditCommand::Left: return Nudge{-kStep, 0, 0, 0};
    case EditCommand::Right: return Nudge{kStep, 0, 0, 0};
    case EditCommand::ShiftUp: return Nudge{0, -kShiftStep, 0, 0};
    case EditCommand::ShiftDown: return Nudge{0, kShiftStep, 0, 0};
    case EditCommand::ShiftLeft: return Nudge{-kShiftStep, 0, 0, 0};
    case EditCommand::ShiftRight: return Nudge{kShiftStep, 0, 0, 0};
    case EditCommand::CtrlUp: return Nudge{0, 0, 0, -kStep};
    case EditCommand::CtrlDown: return Nudge{0, 0, 0, kStep};
    case EditCommand::CtrlLeft: return Nudge{0, 0, -kStep, 0};
    case EditCommand::CtrlRight: return Nudge{0, 0, kStep, 0};
    case EditCommand::CtrlShiftUp: return Nudge{0, 0, 0, -kShiftStep};
    case EditCommand::CtrlShiftDown: return Nudge{0, 0, 0, kShiftStep};
    case EditCommand::CtrlShiftLeft: return Nudge{0, 0, -kShiftStep, 0};
    case EditCommand::CtrlShiftRight: return Nudge{0, 0, kShiftStep, 0};
    default: return std::nullopt;
  }
}

bool liesWithin(const Rect& r, const Rect& area) {
  return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w &&
         r.y + r.h <= area.y + area.h;
}

bool overlapsAny(const Rect& r, const std::vector<Rect>& others) {
  return std::ranges::any_of(others, [&](const Rect& o) { return rectsOverlap(r, o); });
}

// The resize handle: a triangle in the pane's bottom-right corner.
void drawResizeHandle(Canvas& canvas, const Rect& r, Color colour) {
  const float right = r.x + r.w;
  const float bottom = r.y + r.h;
  canvas.fillTriangle(Point{right, bottom - kHandle}, Point{right, bottom},
                      Point{right - kHandle, bottom}, colour);
}

}  // namespace

// ---- starting and stopping ----

void ViewHost::startArranging(ArrangeCallbacks callbacks) {
  // A widget held when arranging starts would never hear of its pointer's end (every pointer
  // goes to the arranging from now on): let it go now, as a lifted pointer away from it.
  router.cancelCaptures();
  arranging = std::move(callbacks);
  dragActive = false;
  endDonePress();
  selectedPane = nullptr;
  selectNextPane(false);
}

void ViewHost::stopArranging() {
  arranging.reset();
  dragActive = false;
  endDonePress();
  doneButton.rect = Rect{};
}

void ViewHost::endDonePress() {
  donePressed = false;
  doneButton.pressed = false;
}

// ---- the pointer ----

void ViewHost::arrangePointer(const PointerEvent& event) {
  const Point p{event.x, event.y};
  switch (event.phase) {
    case PointerPhase::Down:
      if (dragActive || donePressed) return;
      if (doneButton.rect.contains(p.x, p.y)) {
        doneButton.press(p);
        donePointer = event.id;
        donePressed = true;
        return;
      }
      grabPane(event);
      return;
    case PointerPhase::Move:
      if (dragActive && event.id == drag.pointer) dragPane(event);
      return;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (donePressed && event.id == donePointer) {
        doneButton.release(event.phase == PointerPhase::Up ? p : kNowhere);
        donePressed = false;
        return;
      }
      if (dragActive && event.id == drag.pointer) dropPane(event);
      return;
  }
}

void ViewHost::grabPane(const PointerEvent& event) {
  const Point p{event.x, event.y};
  // The topmost pane: the one added last.
  const auto it = std::ranges::find_if(entries.rbegin(), entries.rend(), [&](const HostEntry& e) {
    return e.isPane() && e.rect.contains(p.x, p.y);
  });
  if (it == entries.rend()) return;
  const Rect r = it->rect;
  selectedPane = it->view;
  const bool corner = p.x >= r.x + r.w - kHandle && p.y >= r.y + r.h - kHandle;
  drag = PaneDrag{event.id, it->view, r, p, corner, r, true};
  dragActive = true;
}

void ViewHost::dragPane(const PointerEvent& event) {
  const std::vector<Rect> others = otherPaneRects(drag.pane, false);
  const Rect& start = drag.startRect;
  const float dx = event.x - drag.grab.x;
  const float dy = event.y - drag.grab.y;
  const Rect area = arrangingArea();
  drag.proposed =
      drag.resize
          ? snapResizedRect(Rect{start.x, start.y, start.w + dx, start.h + dy}, area, kDragGrid,
                            others)
          : snapMovedRect(Rect{start.x + dx, start.y + dy, start.w, start.h}, area, kDragGrid,
                          others);
  drag.fits = !overlapsAny(drag.proposed, others);
}

void ViewHost::dropPane(const PointerEvent& event) {
  dragActive = false;
  // A drop onto another pane, or a drag the system cancelled, leaves the pane where it was.
  if (event.phase != PointerPhase::Up || !drag.fits || !contains(drag.pane)) return;
  setRequestedRect(drag.pane, drag.proposed);
  reportRect(*drag.pane, drag.proposed);
}

std::vector<Rect> ViewHost::otherPaneRects(const View* pane, bool requested) const {
  std::vector<Rect> others;
  for (const HostEntry& entry : entries)
    if (entry.isPane() && entry.view != pane)
      others.push_back(requested ? *entry.requested : entry.rect);
  return others;
}

void ViewHost::reportRect(const View& pane, const Rect& rect) {
  if (!arranging || !arranging->rectChanged) return;
  const auto rectChanged = arranging->rectChanged;
  rectChanged(pane, rect);
}

// ---- the keys ----

void ViewHost::arrangeKey(const KeyInput* key) {
  if (key == nullptr) return;
  const EditCommand* command = std::get_if<EditCommand>(key);
  if (command == nullptr) return;
  switch (*command) {
    case EditCommand::Escape: {
      // A copy: the callback ends the arranging mode, which drops the callbacks.
      const std::function<void()> done = arranging ? arranging->done : nullptr;
      if (done) done();
      return;
    }
    case EditCommand::Tab:
      selectNextPane(false);
      return;
    case EditCommand::ShiftTab:
      selectNextPane(true);
      return;
    default:
      nudgeSelectedPane(*command);
      return;
  }
}

void ViewHost::selectNextPane(bool backward) {
  std::vector<View*> panes;
  for (const HostEntry& entry : entries)
    if (entry.isPane()) panes.push_back(entry.view);
  if (panes.empty()) {
    selectedPane = nullptr;
    return;
  }
  const auto it = std::ranges::find(panes, selectedPane);
  if (it == panes.end()) {
    selectedPane = backward ? panes.back() : panes.front();
    return;
  }
  const std::size_t count = panes.size();
  const auto index = static_cast<std::size_t>(it - panes.begin());
  selectedPane = panes[backward ? (index + count - 1) % count : (index + 1) % count];
}

void ViewHost::nudgeSelectedPane(EditCommand command) {
  if (dragActive) return;
  const std::optional<Nudge> nudge = nudgeOf(command);
  HostEntry* entry = entryOf(selectedPane);
  if (!nudge || entry == nullptr || !entry->isPane()) return;
  const Rect& r = *entry->requested;
  const Rect candidate{r.x + nudge->dx, r.y + nudge->dy, r.w + nudge->dw, r.h + nudge->dh};
  if (!liesWithin(candidate, arrangingArea())) return;
  if (candidate.w < kMinPaneWidth || candidate.h < kMinPaneHeight) return;
  if (overlapsAny(candidate, otherPaneRects(selectedPane, true))) return;
  entry->requested = candidate;
  reportRect(*entry->view, candidate);
}

// ---- the overlay ----

void ViewHost::drawArrangeOverlay(Canvas& canvas) {
  const Rect area = arrangingArea();
  canvas.fillRect(area, kVeil);
  const auto columns = static_cast<int>(std::floor(area.w / kGridSpacing));
  for (int i = 0; i <= columns; ++i)
    canvas.fillRect(Rect{area.x + kGridSpacing * static_cast<float>(i), area.y, 1, area.h},
                    kGridLine);
  const auto rows = static_cast<int>(std::floor(area.h / kGridSpacing));
  for (int i = 0; i <= rows; ++i)
    canvas.fillRect(Rect{area.x, area.y + kGridSpacing * static_cast<float>(i), area.w, 1},
                    kGridLine);

  for (const HostEntry& entry : entries) {
    if (!entry.isPane()) continue;
    Color colour = kPane;
    float thickness = kOutline;
    if (dragActive && entry.view == drag.pane) {
      colour = drag.fits ? kFits : kOverlaps;
    } else if (!dragActive && entry.view == selectedPane) {
      colour = kSelected;
      thickness = kSelectedOutline;
    }
    drawInnerFrame(canvas, entry.rect, colour, thickness);
    drawResizeHandle(canvas, entry.rect, colour);
  }
  doneButton.draw(canvas);
}

}  // namespace zel::player_ui::sdl
