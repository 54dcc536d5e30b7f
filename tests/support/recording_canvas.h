#pragma once

// A canvas that draws nothing and records every call, for checking what the helpers and widgets
// draw: where, in which colour, with which text. Text is measured as 8 units per character and a
// line as 16 units (the large font twice that), so layouts can be worked out by hand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player_ui/sdl/toolkit/draw/canvas.h"

namespace zel::test {

using player_ui::sdl::Canvas;
using player_ui::sdl::Color;
using player_ui::sdl::Logo;
using player_ui::sdl::Point;
using player_ui::sdl::Rect;

enum class CallKind : std::uint8_t {
  FillRect,
  FillTriangle,
  FillRoundedRect,
  Text,
  TextFitted,
  LargeText,
  Logo,
  Clip,
  TextScale,
};

struct DrawCall {
  CallKind kind = CallKind::FillRect;
  Rect rect;                 // rectangles, logos, a set clip
  Point points[3] = {};      // the triangle's corners; a text's top-left corner in points[0]
  Color color = 0;           // the fill, the text colour, a gradient's top
  Color bottom = 0;          // a gradient's bottom (the fill again for flat shapes)
  float radius = 0;
  std::string text;
  float maxWidth = 0;        // fitted text
  float factor = 0;          // text scale
  bool clipCleared = false;  // setClip without a rectangle
};

class RecordingCanvas : public Canvas {
 public:
  static constexpr float charWidth = 8;
  static constexpr float lineHeightUnits = 16;

  void fillRect(const Rect& rect, Color color) override;
  void fillTriangle(Point a, Point b, Point c, Color color) override;
  void fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) override;
  void drawText(Point p, std::string_view text, Color color) override;
  void drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) override;
  float lineHeight() override { return lineHeightUnits * scale_; }
  float textWidth(std::string_view text) override;
  void drawLargeText(Point p, std::string_view text, Color color) override;
  float largeLineHeight() override { return 2 * lineHeightUnits * scale_; }
  float largeTextWidth(std::string_view text) override { return 2 * textWidth(text); }
  void setTextScale(float factor) override;
  float textScale() override { return scale_; }
  void drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) override;
  void setClip(const std::optional<Rect>& rect) override;

  // The calls of one kind, in order.
  std::vector<DrawCall> ofKind(CallKind kind) const;
  // The calls that paint something with an area: rectangles and triangles of positive size and
  // non-empty texts.
  std::vector<DrawCall> painted() const;

  std::vector<DrawCall> calls;

 private:
  float scale_ = 1;
};

// The smallest rectangle holding what the call paints (a text as wide as it is drawn, fitted
// texts cut to their maximum width, one line high).
Rect boundsOf(const DrawCall& call, float lineHeight = RecordingCanvas::lineHeightUnits);

// Whether the inner rectangle lies within the outer one, allowing a float rounding slack.
bool within(const Rect& inner, const Rect& outer, float slack = 1e-3f);

}  // namespace zel::test
