// Sections: views coming and going; the frame (layout, tick, draw); input; the watermark, the
// focus frame and the tooltip.

#include "player_ui/sdl/windows/view_host.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "player_ui/sdl/toolkit/draw/logo.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/wrap_text.h"
#include "player_ui/sdl/windows/largest_free_rect.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float kFocusFrameWidth = 2;

// The watermark: the wide logo's aspect (1455 / 550), the free-area grid, the margin kept around
// the logo, its widest size and the size below which it is not shown.
constexpr float kWideLogoAspect = 2.6454546f;
constexpr float kWatermarkCell = 10;
constexpr float kWatermarkMargin = 48;
constexpr float kWatermarkMaxWidth = 560;
constexpr float kWatermarkMinWidth = 160;

// The Done button of the arranging mode, centred at the top of the area.
constexpr float kDoneWidth = 180;
constexpr float kDoneHeight = 48;
constexpr float kDoneTop = 12;

// The tooltip box: its padding and its offset from the pointer.
constexpr float kTooltipPadding = 6;
constexpr float kTooltipOffsetX = 12;
constexpr float kTooltipOffsetY = 20;
constexpr float kTooltipGapAbove = 4;

}  // namespace

ViewHost::ViewHost() : clock(steadyClock()) {}

// ---- views coming and going ----

void ViewHost::addView(View* view, std::optional<Rect> requested, bool modal) {
  if (view == nullptr || contains(view)) return;
  entries.push_back(HostEntry{view, requested, requested.value_or(Rect{}), modal});
  rebuildWidgets();
}

void ViewHost::removeView(View* view) {
  const auto it = std::ranges::find(entries, view, &HostEntry::view);
  if (it == entries.end()) return;
  entries.erase(it);
  if (focused == view) focused = nullptr;
  if (selectedPane == view) selectedPane = nullptr;
  // A pane that goes while it is dragged takes its drag with it.
  if (dragActive && drag.pane == view) dragActive = false;
  // The removed view still exists here (its owner frees it after this call), so its captured
  // widgets can still be released.
  rebuildWidgets();
}

void ViewHost::setRequestedRect(View* view, std::optional<Rect> requested) {
  if (HostEntry* entry = entryOf(view)) entry->requested = requested;
}

std::optional<Rect> ViewHost::viewRect(const View* view) const {
  if (const HostEntry* entry = entryOf(view)) return entry->rect;
  return std::nullopt;
}

bool ViewHost::contains(const View* view) const { return entryOf(view) != nullptr; }

View* ViewHost::viewAt(Point p) const {
  const std::vector<const HostEntry*> order = drawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->rect.contains(p.x, p.y)) return (*it)->view;
  return nullptr;
}

void ViewHost::rebuildWidgets() {
  // A captured widget whose view is rebuilt gets the release a lifted pointer would give it:
  // emptying the captures alone would leave a held cue or play button pressed for ever.
  router.cancelCaptures();
  router.widgets.clear();
  router.hovered = nullptr;
  router.lastPosition = Point{};
  // The widget it names may be gone; the next tick starts counting afresh.
  tooltipWidget = nullptr;
  for (const HostEntry* entry : drawOrder()) entry->view->collectWidgets(router.widgets);
}

std::vector<const HostEntry*> ViewHost::drawOrder() const {
  std::vector<const HostEntry*> order;
  order.reserve(entries.size());
  for (const HostEntry& entry : entries)
    if (!entry.modal) order.push_back(&entry);
  for (const HostEntry& entry : entries)
    if (entry.modal) order.push_back(&entry);
  return order;
}

HostEntry* ViewHost::entryOf(const View* view) {
  const auto it = std::ranges::find(entries, view, &HostEntry::view);
  return it == entries.end() ? nullptr : &*it;
}

const HostEntry* ViewHost::entryOf(const View* view) const {
  const auto it = std::ranges::find(entries, view, &HostEntry::view);
  return it == entries.end() ? nullptr : &*it;
}

View* ViewHost::focusTarget() const {
  if (focused != nullptr) return focused;
  return entries.empty() ? nullptr : entries.front().view;
}

std::vector<Rect> ViewHost::paneRects() const {
  std::vector<Rect> panes;
  for (const HostEntry& entry : entries)
    if (entry.isPane()) panes.push_back(entry.rect);
  return panes;
}

// ---- the frame ----

void ViewHost::layout(const Rect& rect) {
  hostRect = rect;
  for (HostEntry& entry : entries) {
    if (arranging && dragActive && entry.view == drag.pane)
      entry.rect = drag.proposed;
    else
      entry.rect = entry.requested.value_or(hostRect);
    entry.view->layout(entry.rect);
  }
  placeLogo();
  if (arranging) {
    const Rect area = arrangingArea();
    doneButton.rect =
        Rect{area.x + (area.w - kDoneWidth) / 2, area.y + kDoneTop, kDoneWidth, kDoneHeight};
  }
}

void ViewHost::tick() {
  for (HostEntry& entry : entries) entry.view->tick();
  Widget* const hover = arranging ? nullptr : router.hovered;
  if (hover != tooltipWidget) {
    tooltipWidget = hover;
    hoverStart = clock();
  }
  if (!arranging) return;
  if (arranging->doneLabel) doneButton.setLabel(arranging->doneLabel());
  if (doneButton.clicked) {
    doneButton.clicked = false;
    // A copy: the callback usually ends the arranging mode, which drops the callbacks.
    const std::function<void()> done = arranging->done;
    if (done) done();
  }
}

void ViewHost::draw(Canvas& canvas) {
  if (logoShown) canvas.drawLogo(Logo::Wide, logoRect, kWatermarkAlpha);
  // The focus frame goes under the first modal dialog, so a dialog covers it.
  bool frameDrawn = false;
  std::vector<const HostEntry*> order = drawOrder();
  if (arranging && dragActive) {
    // The pane being dragged is drawn above the other panes (still under a dialog), so the user
    // sees what they carry when it passes over another pane.
    const auto dragged = std::ranges::find(order, drag.pane, &HostEntry::view);
    if (dragged != order.end() && !(*dragged)->modal) {
      const auto firstModal = std::ranges::find(order, true, &HostEntry::modal);
      std::rotate(dragged, dragged + 1, firstModal);
    }
  }
  for (const HostEntry* entry : order) {
    if (entry->modal && !frameDrawn) {
      drawFocusFrame(canvas);
      frameDrawn = true;
    }
    canvas.setTextScale(1.0f);
    entry->view->draw(canvas);
  }
  canvas.setTextScale(1.0f);
  if (!frameDrawn) drawFocusFrame(canvas);
  if (arranging) drawArrangeOverlay(canvas);
  drawTooltip(canvas);
}

// ---- input ----

void ViewHost::onPointer(const PointerEvent& event) {
  if (arranging) {
    arrangePointer(event);
    return;
  }
  if (event.phase == PointerPhase::Down) {
    if (View* view = viewAt(Point{event.x, event.y})) focused = view;
  }
  router.dispatch(event);
}

void ViewHost::cancelPresses(std::optional<PointerId> only) {
  const auto ends = [only](PointerId pointer) { return !only || *only == pointer; };
  if (arranging) {
    if (donePressed && ends(donePointer))
      arrangePointer(PointerEvent{donePointer, PointerPhase::Cancel, 0, 0});
    if (dragActive && ends(drag.pointer))
      arrangePointer(PointerEvent{drag.pointer, PointerPhase::Cancel, 0, 0});
  }
  if (only)
    router.cancelCapture(*only);
  else
    router.cancelCaptures();
}

void ViewHost::onKey(const KeyInput* key) {
  if (arranging) {
    arrangeKey(key);
    return;
  }
  if (View* view = focusTarget()) view->onKey(key);
}

void ViewHost::onWheel(Point p, float amount) {
  if (arranging) return;
  if (View* view = viewAt(p)) view->onWheel(p, amount);
}

void ViewHost::onContextClick(Point p) {
  if (arranging) return;
  if (View* view = viewAt(p)) view->onContextClick(p);
}

bool ViewHost::wantsTextInput() const {
  if (arranging) return false;
  const View* view = focusTarget();
  return view != nullptr && view->wantsTextInput();
}

// ---- the watermark, the focus frame and the tooltip ----

void ViewHost::placeLogo() {
  LogoInputs inputs{arrangingArea(), paneRects()};
  if (logoInputs_ == inputs) return;
  logoInputs_ = std::move(inputs);
  logoShown = false;
  const std::vector<Rect>& panes = logoInputs_->panes;
  // A window of one view (every window when each view has its own) shows no watermark.
  if (panes.empty()) return;
  const std::optional<Rect> free = largestFreeRect(logoInputs_->area, panes, kWatermarkCell);
  if (!free) return;
  const float width =
      std::min({free->w - kWatermarkMargin, (free->h - kWatermarkMargin) * kWideLogoAspect,
                kWatermarkMaxWidth});
  if (width < kWatermarkMinWidth) return;
  const float height = width / kWideLogoAspect;
  logoRect = Rect{free->x + (free->w - width) / 2, free->y + (free->h - height) / 2, width, height};
  logoShown = true;
}

void ViewHost::drawFocusFrame(Canvas& canvas) const {
  if (arranging) return;
  const auto panes = std::ranges::count_if(entries, &HostEntry::isPane);
  if (panes < 2) return;
  const HostEntry* target = entryOf(focusTarget());
  if (target == nullptr || !target->isPane()) return;
  drawInnerFrame(canvas, target->rect, palette().focusOutline, kFocusFrameWidth);
}

void ViewHost::drawTooltip(Canvas& canvas) {
  if (arranging) return;
  const Widget* widget = router.hovered;
  if (widget == nullptr || widget != tooltipWidget || widget->tooltip.empty()) return;
  if (clock() - hoverStart < std::chrono::milliseconds(kTooltipDelayMs)) return;
  const Rect& h = hostRect;
  // A tooltip wider than the window is broken into lines, so that it can be read whole.
  const std::vector<std::string> lines =
      wrapText(canvas, widget->tooltip, h.w - 2 * kTooltipPadding);
  const float lineHeight = canvas.lineHeight();
  const float bw = widestLine(canvas, lines) + 2 * kTooltipPadding;
  const float bh = static_cast<float>(lines.size()) * lineHeight + 2 * kTooltipPadding;
  const Point p = router.lastPosition;
  float x = p.x + kTooltipOffsetX;
  if (h.x + h.w < x + bw) x = std::max(h.x + h.w - bw, h.x);
  float y = p.y + kTooltipOffsetY;
  if (h.y + h.h < y + bh) y = std::max(p.y - bh - kTooltipGapAbove, h.y);
  const Palette& colours = palette();
  canvas.fillRect(Rect{x, y, bw, bh}, colours.hintText);
  canvas.fillRect(Rect{x + 1, y + 1, std::max(bw - 2, 0.0f), std::max(bh - 2, 0.0f)},
                  colours.tooltipBackground);
  for (std::size_t i = 0; i < lines.size(); ++i)
    canvas.drawText(Point{x + kTooltipPadding,
                          y + kTooltipPadding + static_cast<float>(i) * lineHeight},
                    lines[i], colours.text);
}

}  // namespace zel::player_ui::sdl
