#pragma once

// The one drawing surface every screen and control draws through. Coordinates are logical units;
// only the implementation multiplies them by the window's pixel density. UI thread only, between
// a window's clear and present.

#include <cstdint>
#include <optional>
#include <string_view>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/logo.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void fillRect(const Rect& rect, Color color) = 0;
  virtual void fillTriangle(Point a, Point b, Point c, Color color) = 0;
  // A vertical two-colour gradient; radius 0 gives square corners, top == bottom a flat face.
  virtual void fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) = 0;

  // Text in the normal font with its top-left corner at the point.
  virtual void drawText(Point p, std::string_view text, Color color) = 0;
  // The whole text when it fits, else its longest fitting beginning followed by "…".
  virtual void drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) = 0;
  virtual float lineHeight() = 0;
  virtual float textWidth(std::string_view text) = 0;

  virtual void drawLargeText(Point p, std::string_view text, Color color) = 0;
  virtual float largeLineHeight() = 0;
  virtual float largeTextWidth(std::string_view text) = 0;

  // Views that scale their content set their factor before drawing; the host resets it to 1.
  virtual void setTextScale(float factor) = 0;

  virtual void drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) = 0;

  // With a rectangle, clips every later drawing to it; without one, clips nothing.
  virtual void setClip(const std::optional<Rect>& rect) = 0;

  // What is drawn between the two changes from frame to frame by itself (a play position, a
  // level meter): a window that keeps the still parts of its frames in a texture draws these
  // afresh in every frame instead of waiting for them to settle. They nest; by default nothing.
  virtual void beginMoving() {}
  virtual void endMoving() {}
};

// Marks what is drawn during its life as moving (Canvas::beginMoving).
class MovingPart {
 public:
  explicit MovingPart(Canvas& canvas) : canvas_(canvas) { canvas_.beginMoving(); }
  ~MovingPart() { canvas_.endMoving(); }
  MovingPart(const MovingPart&) = delete;
  MovingPart& operator=(const MovingPart&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace zel::player_ui::sdl
