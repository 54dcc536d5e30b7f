#include "player_ui/sdl/toolkit/widgets/notice_panel.h"

#include <algorithm>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/text/wrap_text.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float radius = 6;
constexpr float padding = 8;         // around the lines, at scale 1
constexpr float shrinkStep = 0.9f;   // one try smaller
constexpr float smallestShare = 0.5f;  // of the owner's scale; below that the rest is clipped
constexpr float smallestScale = 0.4f;

}  // namespace

void NoticePanel::press(Point) { pressed = true; }

void NoticePanel::release(Point p) {
  clicked = pressed && rect.contains(p);
  pressed = false;
}

// Wraps at the owner's scale and, while the lines are taller than the panel, at smaller ones.
void NoticePanel::fit(Canvas& canvas) {
  if (fitted_.width == rect.w && fitted_.height == rect.h && fitted_.ownerScale == textScale &&
      fitted_.title == title && fitted_.text == text && fitted_.hint == hint)
    return;
  fitted_ = Fitted{rect.w, rect.h, textScale, title, text, hint, textScale, {}, {}, {}};
  const float smallest = std::max(textScale * smallestShare, smallestScale);
  for (float scale = textScale;; scale *= shrinkStep) {
    canvas.setTextScale(scale);
    const float room = std::max(rect.w - 2 * padding * scale, 1.0f);
    fitted_.scale = scale;
    fitted_.titleLines = wrapText(canvas, title, room);
    fitted_.textLines = wrapText(canvas, text, room);
    fitted_.hintLines = wrapText(canvas, hint, room);
    const std::size_t lines = fitted_.titleLines.size() + fitted_.textLines.size() + fitted_.hintLines.size();
    // Half a line between the title and the text, and before the hint.
    const float height = (static_cast<float>(lines) + (hint.empty() ? 0.5f : 1.0f)) * canvas.lineHeight();
    // A word wider than a line (a long path) stands alone on its line: it too must fit.
    const float widest = std::max({widestLine(canvas, fitted_.titleLines), widestLine(canvas, fitted_.textLines),
                                   widestLine(canvas, fitted_.hintLines)});
    const bool fits = height <= rect.h - 2 * padding * scale && widest <= room;
    if (fits || scale * shrinkStep < smallest) break;
  }
  canvas.setTextScale(textScale);
}

void NoticePanel::draw(Canvas& canvas) {
  if (rect.empty()) return;
  fit(canvas);
  drawPanel(canvas, rect, fill, radius);
  canvas.setClip(rect);
  canvas.setTextScale(fitted_.scale);
  const float line = canvas.lineHeight();
  const float room = std::max(rect.w - 2 * padding * fitted_.scale, 1.0f);
  const float x = rect.x + padding * fitted_.scale;
  float y = rect.y + padding * fitted_.scale;
  const auto drawLines = [&](const std::vector<std::string>& lines, Color color) {
    for (const std::string& text : lines) {
      canvas.drawTextFitted({x, y}, text, color, room);
      y += line;
    }
  };
  drawLines(fitted_.titleLines, titleColor);
  y += line / 2;
  drawLines(fitted_.textLines, textColor);
  y += line / 2;
  drawLines(fitted_.hintLines, hintColor);
  canvas.setTextScale(textScale);
  canvas.setClip(std::nullopt);
}

}  // namespace zel::player_ui::sdl
