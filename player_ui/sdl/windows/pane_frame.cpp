#include "player_ui/sdl/windows/pane_frame.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float kBorder = 1;
constexpr float kTitleHeight = 30;
constexpr float kCloseInset = 3;   // the close button's gap to the title bar's edges
constexpr float kTitleIndent = 10;
constexpr float kCloseRoom = 30;   // what the title leaves for the close button
constexpr float kCloseRadius = 8;  // as every text button's face

}  // namespace

PaneFrame::PaneFrame(View* innerView, std::function<std::string()> titleText,
                     std::function<void()> close)
    : inner(innerView), title(std::move(titleText)), onClose(std::move(close)) {}

void PaneFrame::layout(const Rect& r) {
  frameRect = r;
  const float iw = std::max(r.w - 2 * kBorder, 0.0f);
  const float ih = std::max(r.h - 2 * kBorder, 0.0f);
  const float th = title || onClose ? std::min(ih, kTitleHeight) : 0;
  titleRect = Rect{r.x + kBorder, r.y + kBorder, iw, th};
  const float side = std::max(th - 2 * kCloseInset, 0.0f);
  closeButton.rect = onClose ? Rect{r.x + kBorder + iw - side - kCloseInset,
                                    r.y + kBorder + kCloseInset, side, side}
                             : Rect{};
  inner->layout(Rect{r.x + kBorder, r.y + kBorder + th, iw, std::max(ih - th, 0.0f)});
}

void PaneFrame::drawCloseButton(Canvas& canvas) const {
  // A text button keeps 8 units free on either side of its label, which leaves the 24-unit close
  // button no room for its mark: the frame draws the face and centres the mark itself.
  const Rect& r = closeButton.rect;
  if (r.empty()) return;
  const Palette& colours = palette();
  drawButtonFace(canvas, r, colours.buttonFace, closeButton.pressed, kCloseRadius);
  drawTextCentered(canvas, r, closeButton.label, colours.text);
}

void PaneFrame::collectWidgets(std::vector<Widget*>& widgets) {
  // Also without a close callback: its empty rectangle is never hit.
  widgets.push_back(&closeButton);
  inner->collectWidgets(widgets);
}

void PaneFrame::tick() {
  inner->tick();
  if (!closeButton.clicked) return;
  closeButton.clicked = false;
  if (onClose) onClose();
}

void PaneFrame::draw(Canvas& canvas) {
  const Palette& colours = palette();
  canvas.fillRect(titleRect, colours.paneTitle);
  if (title) {
    const float room =
        std::max(titleRect.w - 2 * kTitleIndent - (onClose ? kCloseRoom : 0.0f), 0.0f);
    canvas.drawTextFitted(
        Point{titleRect.x + kTitleIndent, titleRect.y + (titleRect.h - canvas.lineHeight()) / 2},
        title(), colours.text, room);
  }
  drawCloseButton(canvas);
  inner->draw(canvas);
  drawInnerFrame(canvas, frameRect, colours.paneBorder, kBorder);
}

bool PaneFrame::wantsTextInput() const { return inner->wantsTextInput(); }

void PaneFrame::onKey(const KeyInput* key) { inner->onKey(key); }

void PaneFrame::onWheel(Point p, float amount) { inner->onWheel(p, amount); }

void PaneFrame::onContextClick(Point p) { inner->onContextClick(p); }

std::unique_ptr<PaneFrame> makePaneFrame(View* inner, std::function<std::string()> title) {
  return std::make_unique<PaneFrame>(inner, std::move(title), nullptr);
}

}  // namespace zel::player_ui::sdl
