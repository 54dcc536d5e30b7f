/*
 * Turns each canvas call into a DrawCall appended to the public list, so a test can compare order,
 * places, colours and texts afterwards. Two small builders fill in the fields that shapes and
 * texts share, and each method adds what is special to it. The text scale is the one piece of
 * state that affects later results: it changes the measurements given to the caller, not the calls
 * recorded. The free functions at the end work out bounds from recorded calls for layout checks.
 */
#include "tests/support/recording_canvas.h"

#include <algorithm>

namespace zel::test {
namespace {

// Counts characters, not bytes, so "…" and other non-ASCII texts measure one character each.
float characters(std::string_view text) {
  // In UTF-8 each byte after a character's first has the form 10xxxxxx, which the mask detects.
  // "…" is E2 80 A6: E2 masks to C0 and counts, 80 and A6 mask to 80 and do not, giving 1.
  float n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) n += 1;
  return n;
}


DrawCall shape(CallKind kind, const Rect& rect, Color top, Color bottom) {
  DrawCall call;
  call.kind = kind;
  call.rect = rect;
  call.color = top;
  call.bottom = bottom;
  return call;
}

DrawCall text(CallKind kind, Point p, std::string_view text, Color color) {
  DrawCall call;
  call.kind = kind;
  call.points[0] = p;
  call.color = color;
  call.text = std::string(text);
  return call;
}

}  // namespace

void RecordingCanvas::fillRect(const Rect& rect, Color color) {
  calls.push_back(shape(CallKind::FillRect, rect, color, color));
}

void RecordingCanvas::fillTriangle(Point a, Point b, Point c, Color color) {
  // A triangle has no rectangle of its own; its place is in the three points.
  DrawCall call = shape(CallKind::FillTriangle, {}, color, color);
  call.points[0] = a;
  call.points[1] = b;
  call.points[2] = c;
  calls.push_back(call);
}

void RecordingCanvas::fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) {
  DrawCall call = shape(CallKind::FillRoundedRect, rect, top, bottom);
  call.radius = radius;
  calls.push_back(call);
}

void RecordingCanvas::drawText(Point p, std::string_view s, Color color) {
  calls.push_back(text(CallKind::Text, p, s, color));
}

void RecordingCanvas::drawTextFitted(Point p, std::string_view s, Color color, float maxWidth) {
  DrawCall call = text(CallKind::TextFitted, p, s, color);
  call.maxWidth = maxWidth;
  calls.push_back(call);
}

// At scale 1.5 a text of 3 characters measures 3 * 8 * 1.5 = 36 units.
float RecordingCanvas::textWidth(std::string_view s) { return characters(s) * charWidth * scale_; }

void RecordingCanvas::drawLargeText(Point p, std::string_view s, Color color) {
  calls.push_back(text(CallKind::LargeText, p, s, color));
}

void RecordingCanvas::setTextScale(float factor) {
  scale_ = factor;
  DrawCall call;
  call.kind = CallKind::TextScale;
  call.factor = factor;
  calls.push_back(call);
}

// The alpha value is stored in both colour fields, as a plain number and not a colour word; which
// logo was asked for is not recorded.
void RecordingCanvas::drawLogo(Logo, const Rect& rect, std::uint8_t alpha) {
  calls.push_back(shape(CallKind::Logo, rect, alpha, alpha));
}

void RecordingCanvas::setClip(const std::optional<Rect>& rect) {
  DrawCall call = shape(CallKind::Clip, rect.value_or(Rect{}), 0, 0);
  // Tells a removed clip from one set to an empty rectangle, which would otherwise record the same
  // rect.
  call.clipCleared = !rect;
  calls.push_back(call);
}

std::vector<DrawCall> RecordingCanvas::ofKind(CallKind kind) const {
  std::vector<DrawCall> found;
  for (const DrawCall& call : calls)
    if (call.kind == kind) found.push_back(call);
  return found;
}

// Logos, clips and scale changes are left out, so a test that cares about those asks ofKind()
// instead.
std::vector<DrawCall> RecordingCanvas::painted() const {
  std::vector<DrawCall> found;
  for (const DrawCall& call : calls) {
    switch (call.kind) {
      case CallKind::FillRect:
      case CallKind::FillRoundedRect:
        if (!call.rect.empty()) found.push_back(call);
        break;
      case CallKind::FillTriangle:
        found.push_back(call);
        break;
      case CallKind::Text:
      case CallKind::TextFitted:
      case CallKind::LargeText:
        if (!call.text.empty()) found.push_back(call);
        break;
      default:
        break;
    }
  }
  return found;
}

Rect boundsOf(const DrawCall& call, float lineHeight) {
  switch (call.kind) {
    case CallKind::FillTriangle: {
      // With a braced list std::minmax returns values, not references, so the bindings outlive the
      // temporary list.
      const auto [minX, maxX] = std::minmax({call.points[0].x, call.points[1].x, call.points[2].x});
      const auto [minY, maxY] = std::minmax({call.points[0].y, call.points[1].y, call.points[2].y});
      return {minX, minY, maxX - minX, maxY - minY};
    }
    case CallKind::Text:
    case CallKind::TextFitted:
    case CallKind::LargeText: {
      // The width is that of text scale 1, as a call does not hold the scale it was drawn at.
      // "abc" as large text is 3 * 8 * 2 = 48 wide and, with the default line height, 32 high.
      const float scale = call.kind == CallKind::LargeText ? 2 : 1;
      float width = characters(call.text) * RecordingCanvas::charWidth * scale;
      // Ten characters measure 80; with a maxWidth of 50 the box is 50 wide, while a shorter text
      // keeps its own width.
      if (call.kind == CallKind::TextFitted) width = std::min(width, call.maxWidth);
      return {call.points[0].x, call.points[0].y, width, lineHeight * scale};
    }
    default:
      return call.rect;
  }
}

bool within(const Rect& inner, const Rect& outer, float slack) {
  // The slack applies to each edge separately: with 0.001, an inner left edge at 9.9995 still
  // passes against an outer one at 10.
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

}  // namespace zel::test
