#pragma once

// A canvas that keeps one frame of a window as a list of drawing commands instead of drawing
// it: the window's face cache then draws the still part from a texture and the rest afresh.
// Texts are measured, fitted and made ready by the window's font set exactly as SdlCanvas would,
// so the recorded frame draws what SdlCanvas would have drawn. UI thread only.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/render/draw_command.h"
#include "player_ui/sdl/toolkit/text/font_set.h"

namespace zel::player_ui::sdl {

class FrameRecorder final : public Canvas {
 public:
  // `scale` is the window's pixel density; the target is widthPixels x heightPixels. The font
  // set is the window's, already at this density; it is not owned.
  FrameRecorder(FontSet& fonts, float scale, int widthPixels, int heightPixels);

  // The frame starts with the whole target cleared in this colour.
  void clear(Color color);

  void fillRect(const Rect& rect, Color color) override;
  void fillTriangle(Point a, Point b, Point c, Color color) override;
  void fillRoundedRect(const Rect& rect, float radius, Color top, Color bottom) override;
  void drawText(Point p, std::string_view text, Color color) override;
  void drawTextFitted(Point p, std::string_view text, Color color, float maxWidth) override;
  float lineHeight() override;
  float textWidth(std::string_view text) override;
  void drawLargeText(Point p, std::string_view text, Color color) override;
  float largeLineHeight() override;
  float largeTextWidth(std::string_view text) override;
  void setTextScale(float factor) override;
  void drawLogo(Logo logo, const Rect& rect, std::uint8_t alpha) override;
  void setClip(const std::optional<Rect>& rect) override;
  void beginMoving() override { ++movingDepth_; }
  void endMoving() override {
    if (movingDepth_ > 0) --movingDepth_;
  }

  // In drawing order; commands that could not touch a pixel are left out.
  std::vector<DrawCommand>& commands() { return commands_; }

 private:
  // Keeps the command when its pixels, `box` before the clip, meet the target and the clip.
  void keep(DrawCommand command, SDL_Rect box);
  void keepText(Point p, std::string_view text, Color color, FontKind kind);
  // The pixels a shape from (left, top) to (right, bottom) in logical units may touch.
  SDL_Rect shapeBox(float left, float top, float right, float bottom) const;

  FontSet& fonts_;
  float scale_;
  SDL_Rect target_;
  std::optional<Rect> clip_;
  int movingDepth_ = 0;
  std::vector<DrawCommand> commands_;
};

}  // namespace zel::player_ui::sdl
