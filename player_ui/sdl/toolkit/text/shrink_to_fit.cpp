#include "player_ui/sdl/toolkit/text/shrink_to_fit.h"

#include <algorithm>
#include <cmath>

#include "player_ui/sdl/toolkit/text/wrap_text.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float scaleStep = 0.05f;  // the fonts keep the text scale in steps of 1/20

}  // namespace

float shrinkToFit(Canvas& canvas, const std::vector<std::string>& lines, float maxWidth,
                  float smallest) {
  const float scale = canvas.textScale();
  const float widest = widestLine(canvas, lines);
  if (widest <= maxWidth || widest <= 0) return scale;
  // Widths follow the scale only roughly, as the fonts round their sizes: the step the measured
  // width asks for, or the one below it when the rounding still leaves the text too wide. Found
  // directly rather than tried step by step, so a frame makes at most two font sizes.
  const float least = scale * smallest;
  const float wanted = std::floor(scale * maxWidth / widest / scaleStep + 1e-3f) * scaleStep;
  const float first = std::max(wanted, least);
  canvas.setTextScale(first);
  if (widestLine(canvas, lines) > maxWidth) canvas.setTextScale(std::max(first - scaleStep, least));
  return scale;
}

float shrinkToFit(Canvas& canvas, std::string_view text, float maxWidth, float smallest) {
  return shrinkToFit(canvas, std::vector<std::string>{std::string(text)}, maxWidth, smallest);
}

}  // namespace zel::player_ui::sdl
