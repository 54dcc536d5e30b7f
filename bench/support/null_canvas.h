#pragma once

// A canvas that takes every call and draws nothing, but measures texts roughly as a font would:
// what a frame costs on it is the widget's or view's own work, the part of a frame that is the
// same on every graphics card.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player_ui/sdl/toolkit/draw/canvas.h"

namespace zel::bench {

class NullCanvas final : public player_ui::sdl::Canvas {
 public:
  using Color = player_ui::sdl::Color;
  using Logo = player_ui::sdl::Logo;
  using Point = player_ui::sdl::Point;
  using Rect = player_ui::sdl::Rect;

  void fillRect(const Rect&, Color) override {}
  void fillTriangle(Point, Point, Point, Color) override {}
  void fillRoundedRect(const Rect&, float, Color, Color) override {}
  // The texts are counted, so that making them cannot be left out as unused.
  void drawText(Point, std::string_view text, Color) override { textBytes_ += text.size(); }
  void drawTextFitted(Point, std::string_view text, Color, float) override {
    textBytes_ += text.size();
  }
  float lineHeight() override { return 22; }
  float textWidth(std::string_view text) override { return 8 * static_cast<float>(text.size()); }
  void drawLargeText(Point, std::string_view, Color) override {}
  float largeLineHeight() override { return 55; }
  float largeTextWidth(std::string_view text) override {
    return 20 * static_cast<float>(text.size());
  }
  void setTextScale(float) override {}
  float textScale() override { return 1; }
  void drawLogo(Logo, const Rect&, std::uint8_t) override {}
  void setClip(const std::optional<Rect>&) override {}

  std::size_t textBytes() const { return textBytes_; }

 private:
  std::size_t textBytes_ = 0;
};

}  // namespace zel::bench
