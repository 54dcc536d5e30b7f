#pragma once

// A canvas that draws through another one (a window's real canvas, so texts are measured with
// the program's font) and notes every text a user would not see whole: a fitted text wider than
// its room, which the font set cuts and ends with "…", and any text that runs out of the area
// the drawing has (the window's content), as a tooltip at the window's edge would.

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

class FitCheckCanvas : public Canvas {
 public:
  // `displayScale` is the inner canvas's pixel density: the font set lets a fitted text be half
  // a physical pixel wider than its room.
  FitCheckCanvas(Canvas& inner, Rect area, float displayScale = 1)
      : inner_(inner), area_(area), displayScale_(displayScale) {}

  void fillRect(const Rect& rect, Color color) override { inner_.fillRect(rect, color); }
  void fillTriangle(Point a, Point b, Point c, Color color) override {
    inner_.fillTriangle(a, b, c, color);
  }
  void fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) override {
    inner_.fillRoundedRect(rect, radius, top, bottom);
  }
  void drawText(Point p, std::string_view text, Color color) override;
  void drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) override;
  float lineHeight() override { return inner_.lineHeight(); }
  float textWidth(std::string_view text) override { return inner_.textWidth(text); }
  void drawLargeText(Point p, std::string_view text, Color color) override;
  float largeLineHeight() override { return inner_.largeLineHeight(); }
  float largeTextWidth(std::string_view text) override { return inner_.largeTextWidth(text); }
  void setTextScale(float factor) override { inner_.setTextScale(factor); }
  void drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) override {
    inner_.drawLogo(logo, rect, alpha);
  }
  void setClip(const std::optional<Rect>& rect) override;
  void beginMoving() override { inner_.beginMoving(); }
  void endMoving() override { inner_.endMoving(); }

  // One line per text not seen whole: "<text>" and why, with the widths in logical units.
  std::vector<std::string> problems;
  // Every non-empty text drawn, in order.
  std::vector<std::string> texts;

 private:
  void checkInArea(Point p, std::string_view text, float width, float height);

  Canvas& inner_;
  Rect area_;
  float displayScale_;
  bool clipped_ = false;  // a clip rectangle is set: what lies outside it is meant to be hidden
};

}  // namespace zel::test
