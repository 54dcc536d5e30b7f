/*
 * Measures each non-empty text with the inner canvas, records it and notes what would not be seen
 * whole, then passes the call on unchanged, so the check does not alter the drawing. Empty texts
 * are just passed on. A clip set through setClip() switches off the area check, while
 * drawTextFitted() still compares a text with its room.
 */
#include "tests/support/fit_check_canvas.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace zel::test {
namespace {

// Rounding slack of float layouts, in logical units.
constexpr float kSlack = 0.01f;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A format may use fewer than six figures: snprintf ignores the arguments left over.
std::string figures(const char* format, float a, float b, float c = 0, float d = 0, float e = 0,
                    float f = 0) {
  char out[160];
  std::snprintf(out, sizeof out, format, a, b, c, d, e, f);
  return out;
}

}  // namespace

void FitCheckCanvas::drawText(Point p, std::string_view text, Color color) {
  if (!text.empty()) {
    texts.emplace_back(text);
    checkInArea(p, text, inner_.textWidth(text), inner_.lineHeight());
  }
  inner_.drawText(p, text, color);
}

void FitCheckCanvas::drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) {
  if (!text.empty()) {
    texts.emplace_back(text);
    // At display scale 2 and a room of 100, a width of 100.2 passes (200.5 against 200.4) and one
    // of 100.3 is noted (200.5 against 200.6).
    const float width = inner_.textWidth(text);
    // The font set's own rule: whole when the room is no more than half a pixel short.
    if (displayScale_ * maxWidth + 0.5f < displayScale_ * width)
      problems.push_back(quoted(text) +
                         figures(" is cut: %.1f wide in a room of %.1f", width, maxWidth));
    // A cut text is taken to fill no more than its room, so only that much is checked against the
    // area; a negative room counts as 0.
    checkInArea(p, text, std::min(width, std::max(maxWidth, 0.0f)), inner_.lineHeight());
  }
  inner_.drawTextFitted(p, text, color, maxWidth);
}

void FitCheckCanvas::drawLargeText(Point p, std::string_view text, Color color) {
  if (!text.empty()) {
    texts.emplace_back(text);
    checkInArea(p, text, inner_.largeTextWidth(text), inner_.largeLineHeight());
  }
  inner_.drawLargeText(p, text, color);
}

void FitCheckCanvas::setClip(const std::optional<Rect>& rect) {
  clipped_ = rect.has_value();
  inner_.setClip(rect);
}

void FitCheckCanvas::checkInArea(Point p, std::string_view text, float width, float height) {
  if (clipped_) return;
  const bool inside = p.x >= area_.x - kSlack && p.y >= area_.y - kSlack &&
                      p.x + width <= area_.x + area_.w + kSlack &&
                      p.y + height <= area_.y + area_.h + kSlack;
  if (!inside)
    problems.push_back(quoted(text) +
                       figures(" runs out of the window: %.1f,%.1f %.1fx%.1f in %.0fx%.0f", p.x,
                               p.y, width, height, area_.w, area_.h));
}

}  // namespace zel::test
