/*
 * Paints the toolkit's controls out of a few canvas primitives: rounded gradients, plain
 * rectangles, triangles and text. Shapes are layered back to front, so a border is a full
 * rectangle in the border colour with a face one unit smaller painted over it, and the order of
 * the calls matters. Theme colours come from palette() during each call that needs them, while
 * lamp, meter and knob colours are fixed here. Nothing is remembered between calls: the caller
 * passes level, value and pressed state each time.
 */
#include "player_ui/sdl/toolkit/draw/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "player_ui/sdl/toolkit/draw/palette.h"

// Sections: colours and levels; background, faces and panels; lamps, lines and icons; the level
// meter; the fader groove and knob; text.

namespace zel::player_ui::sdl {
namespace {

constexpr Color lampGlow = rgba(255, 190, 0, 80);
constexpr Color lampOnTop = rgba(255, 225, 120);
constexpr Color lampOnBottom = rgba(255, 170, 0);
constexpr Color lampOffTop = rgba(85, 60, 15);
constexpr Color lampOffBottom = rgba(60, 40, 10);
constexpr Color highlightLine = rgba(255, 255, 255, 60);

constexpr Color meterRed = rgba(230, 50, 40);
constexpr Color meterAmber = rgba(240, 200, 40);
constexpr Color meterGreen = rgba(60, 210, 80);
constexpr Color clipLit = rgba(255, 40, 30);
constexpr Color clipDark = rgba(70, 18, 16);
// Added to each channel of a lit colour to get its dark form: green 60, 210, 80 becomes 0, 60, 0,
// so an unlit segment still hints at its zone.
constexpr int unlitShade = -150;

constexpr Color knobPressedTop = rgba(250, 250, 252);
constexpr Color knobPressedBottom = rgba(150, 152, 158);
constexpr Color knobTop = rgba(228, 229, 233);
constexpr Color knobBottom = rgba(116, 118, 124);
constexpr Color gripLine = rgba(40, 42, 46, 230);

// The rectangle one unit in from each edge, never of negative size.
Rect insetByOne(const Rect& r) {
  return {r.x + 1, r.y + 1, std::max(r.w - 2, 0.0f), std::max(r.h - 2, 0.0f)};
}

// Replaces the alpha instead of scaling it; the low 24 bits, which hold the three colours, stay as
// they are.
Color withAlpha(Color c, std::uint8_t alpha) { return (c & 0x00FFFFFFu) | Color{alpha} << 24; }

// The sum is made in int and clamped before narrowing, so a bright channel saturates: 250 + 28
// gives 255, where a byte would wrap to 22.
std::uint8_t shadeChannel(std::uint8_t channel, int delta) {
  return static_cast<std::uint8_t>(std::clamp(int{channel} + delta, 0, 255));
}

// Takes a position on the meter, not a raw level. On the 40 dB scale of levelToMeter, 0.7 stands
// for -12 dB and 0.925 for -3 dB.
Color meterSegmentColor(float fraction) {
  if (fraction >= 0.925f) return meterRed;
  if (fraction >= 0.7f) return meterAmber;
  return meterGreen;
}

}  // namespace

// ---- Colours and levels ----

Color shadeColor(Color c, int delta) {
  // Alpha passes through unshaded, so a translucent colour keeps its opacity.
  return rgba(shadeChannel(redOf(c), delta), shadeChannel(greenOf(c), delta),
              shadeChannel(blueOf(c), delta), alphaOf(c));
}

// Maps a linear amplitude to a decibel scale from -40 dB (0) to 0 dB (1): level 0.1 is -20 dB and
// gives 0.5, level 0.01 gives 0, and levels above 1 stay at 1.
float levelToMeter(float level) {
  // Written as a negated comparison so that NaN is caught along with zero and negative levels,
  // before the logarithm.
  if (!(level > 0)) return 0;
  return std::clamp((20 * std::log10(level) + 40) / 40, 0.0f, 1.0f);
}

// ---- Background, faces and panels ----

void drawBackground(Canvas& canvas, const Rect& rect) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  canvas.fillRoundedRect(rect, 0, colours.backgroundTop, colours.backgroundBottom);
  // A fixed pseudo-random sequence, started afresh every frame, so the texture never flickers.
  const int lines = static_cast<int>(std::ceil(rect.h / 3));
  std::uint32_t state = 12345;
  for (int i = 0; i < lines; ++i) {
    // Unsigned arithmetic wraps by definition, which this generator relies on.
    state = state * 1103515245u + 12345u;
    // Taken from the upper bits, since the low bits of such a generator repeat after few steps.
    // The alpha is 0 to 8 out of 255, so the lines are barely visible.
    const auto alpha = static_cast<std::uint8_t>((state >> 16) % 9);
    const std::uint8_t shade = (state & (1u << 24)) != 0 ? 255 : 0;
    canvas.fillRect({rect.x, rect.y + 3.0f * static_cast<float>(i), rect.w, 1},
                    rgba(shade, shade, shade, alpha));
  }
}

void drawButtonFace(Canvas& canvas, const Rect& rect, Color face, bool down, float radius) {
  if (rect.empty()) return;
  const Color border = palette().controlBorder;
  canvas.fillRoundedRect(rect, radius, border, border);
  const Rect inner = insetByOne(rect);
  // One less than the outer radius, so the border ring keeps its width around the corners.
  const float innerRadius = std::max(radius - 1, 0.0f);
  if (down) {
    // Pressed, the face is darker at the top than at the bottom; the raised face below has it the
    // other way round, which makes the button seem to sink.
    canvas.fillRoundedRect(inner, innerRadius, shadeColor(face, -32), shadeColor(face, -10));
    return;
  }
  canvas.fillRoundedRect(inner, innerRadius, shadeColor(face, 28), shadeColor(face, -18));
  // The highlight covers only the straight part between the rounded corners and is left out when
  // the corners take up the whole width.
  if (inner.w > 2 * radius)
    canvas.fillRect({inner.x + radius, inner.y + 1, inner.w - 2 * radius, 1}, highlightLine);
}

void drawPanel(Canvas& canvas, const Rect& rect, Color fill, float radius) {
  if (rect.empty()) return;
  const Color border = palette().panelBorder;
  canvas.fillRoundedRect(rect, radius, border, border);
  canvas.fillRoundedRect(insetByOne(rect), std::max(radius - 1, 0.0f), fill, fill);
}

void drawPopupRow(Canvas& canvas, const Rect& row, std::string_view label, bool highlighted,
                  Color textColor, float textInset) {
  if (row.empty()) return;
  const Palette& colours = palette();
  // The inset leaves one unit of whatever lies beneath visible around the row, which separates
  // neighbouring rows by two units.
  canvas.fillRoundedRect(insetByOne(row), 0,
                         highlighted ? colours.selectionTop : colours.itemTop,
                         highlighted ? colours.selectionBottom : colours.itemBottom);
  canvas.drawTextFitted({row.x + textInset, row.y + (row.h - canvas.lineHeight()) / 2}, label,
                        textColor, row.w - 2 * textInset);
}

// The four strips lie wholly inside r, so the frame adds nothing to the outer size.
void drawInnerFrame(Canvas& canvas, const Rect& r, Color color, float t) {
  canvas.fillRect({r.x, r.y, r.w, t}, color);
  canvas.fillRect({r.x, r.y + r.h - t, r.w, t}, color);
  canvas.fillRect({r.x, r.y, t, r.h}, color);
  canvas.fillRect({r.x + r.w - t, r.y, t, r.h}, color);
}

// ---- Lamps, lines and icons ----

void drawLamp(Canvas& canvas, const Rect& rect, bool on) {
  if (rect.empty()) return;
  const float d = std::min(rect.w, rect.h);
  // The largest centred square: in a 60 by 20 rectangle d is 20 and the square starts 20 units in,
  // so the lamp stays round in any shape. The lit core takes the middle 12 units, leaving 4 on
  // each side for the glow.
  const Rect square{rect.x + (rect.w - d) / 2, rect.y + (rect.h - d) / 2, d, d};
  const float innerSide = std::max(0.6f * d, 0.0f);
  const Rect inner{square.x + 0.2f * d, square.y + 0.2f * d, innerSide, innerSide};
  if (!on) {
    canvas.fillRoundedRect(inner, inner.w / 2, lampOffTop, lampOffBottom);
    return;
  }
  // The glow is painted first, or it would tint the core.
  canvas.fillRoundedRect(square, d / 2, lampGlow, lampGlow);
  canvas.fillRoundedRect(inner, inner.w / 2, lampOnTop, lampOnBottom);
}

void drawThickLine(Canvas& canvas, Point a, Point b, float width, Color color) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  // Two equal points have no direction, and dividing by the length would give NaN corners.
  if (!(length > 0)) return;
  // (nx, ny) is perpendicular to the line and half the width long. From (0, 0) to (10, 0) with
  // width 2 it is (0, 1), so the corners lie at y 1 and -1. The ends are cut off flat at a and b.
  const float nx = -dy / length * width / 2;
  const float ny = dx / length * width / 2;
  const Point a1{a.x + nx, a.y + ny};
  const Point a2{a.x - nx, a.y - ny};
  const Point b1{b.x + nx, b.y + ny};
  const Point b2{b.x - nx, b.y - ny};
  canvas.fillTriangle(a1, a2, b2, color);
  canvas.fillTriangle(a1, b2, b1, color);
}

void drawCheckMark(Canvas& canvas, const Rect& rect, Color color) {
  if (rect.empty()) return;
  const Point p1{rect.x + 0.12f * rect.w, rect.y + 0.52f * rect.h};
  const Point p2{rect.x + 0.40f * rect.w, rect.y + 0.80f * rect.h};
  const Point p3{rect.x + 0.90f * rect.w, rect.y + 0.18f * rect.h};
  const float width = std::max(0.14f * rect.w, 2.0f);
  drawThickLine(canvas, p1, p2, width, color);
  drawThickLine(canvas, p2, p3, width, color);
}

void drawClearFilterIcon(Canvas& canvas, const Rect& rect, Color color) {
  if (rect.empty()) return;
  const float x = rect.x;
  const float y = rect.y;
  const float w = rect.w;
  const float h = rect.h;
  canvas.fillTriangle({x, y + 0.08f * h}, {x + 0.74f * w, y + 0.08f * h},
                      {x + 0.37f * w, y + 0.5f * h}, color);
  // The funnel's stem is centred under the tip at 0.37 and starts at 0.45, above the tip at 0.5,
  // so the two shapes overlap without a gap.
  canvas.fillRect({x + 0.31f * w, y + 0.45f * h, 0.12f * w, 0.42f * h}, color);
  const float width = std::max(0.11f * w, 2.0f);
  drawThickLine(canvas, {x + 0.58f * w, y + 0.56f * h}, {x + 0.96f * w, y + 0.94f * h}, width,
                color);
  drawThickLine(canvas, {x + 0.96f * w, y + 0.56f * h}, {x + 0.58f * w, y + 0.94f * h}, width,
                color);
}

void drawTwoBarsIcon(Canvas& canvas, const Rect& rect, bool sideBySide, Color color) {
  if (rect.empty()) return;
  // Each bar takes 0.32 of the side, so they span 0.12 to 0.44 and 0.56 to 0.88: margins and gap
  // are all 0.12.
  for (const float f : {0.12f, 0.56f}) {
    const Rect bar = sideBySide ? Rect{rect.x + f * rect.w, rect.y, 0.32f * rect.w, rect.h}
                                : Rect{rect.x, rect.y + f * rect.h, rect.w, 0.32f * rect.h};
    canvas.fillRoundedRect(bar, 2, color, color);
  }
}

// ---- The level meter ----

void drawLevelMeter(Canvas& canvas, const Rect& rect, float left, float right, bool vertical,
                    bool clip) {
  // The levels change with every audio period.
  const MovingPart moving(canvas);
  if (rect.empty()) return;
  const float breadth = vertical ? rect.w : rect.h;
  const float length = vertical ? rect.h : rect.w;
  // The clip lamp is at least 6 units long but never more than a quarter of the meter, so a short
  // meter keeps room for its segments.
  const float lamp = std::min(std::max(0.4f * breadth, 6.0f), 0.25f * length);
  const float segmentsLength = length - lamp;
  const int count = std::max(static_cast<int>((segmentsLength - 1) * 0.25f), 4);
  // The segments are spread evenly over the length. With breadth 20 and length 109 the lamp takes
  // 8, leaving 101: 25 segments at a pitch of 4, each 3 long with a gap of 1.
  const float pitch = (segmentsLength - 1) / static_cast<float>(count);
  const float segment = std::max(pitch - 1, 1.0f);
  const float bar = (breadth - 1) / 2;
  // A meter too small for one unit per segment or per bar would spill out of its rectangle.
  if (pitch > 0 && bar > 0) {
    const float meter[2] = {levelToMeter(left), levelToMeter(right)};
    for (int k = 0; k < 2; ++k) {
      const float across = static_cast<float>(k) * (bar + 1);
      for (int j = 0; j < count; ++j) {
        const float f = static_cast<float>(j) / static_cast<float>(count);
        const Color lit = meterSegmentColor(f);
        // The colour follows the segment's place, not the level. The strict comparison leaves
        // every segment dark at 0, while a full meter lights them all, as f stays below 1.
        const Color colour = meter[k] > f ? lit : shadeColor(lit, unlitShade);
        const float along = static_cast<float>(j) * pitch;
        if (vertical)
          canvas.fillRect({rect.x + across, rect.y + rect.h - along - segment, bar, segment},
                          colour);
        else
          canvas.fillRect({rect.x + along, rect.y + across, segment, bar}, colour);
      }
    }
  }
  // Outside the size check above, so clipping shows even where the segments do not fit.
  const Color lampColour = clip ? clipLit : clipDark;
  if (vertical)
    canvas.fillRect({rect.x, rect.y, breadth, lamp}, lampColour);
  else
    canvas.fillRect({rect.x + segmentsLength, rect.y, lamp, breadth}, lampColour);
}

// ---- The fader groove and knob ----

void drawFaderTrack(Canvas& canvas, const Rect& rect, bool vertical, float value, Color fill) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  const float radius = std::min(rect.w, rect.h) / 2;
  canvas.fillRoundedRect(rect, radius, colours.controlBorder, colours.controlBorder);
  const Rect groove = insetByOne(rect);
  canvas.fillRoundedRect(groove, std::max(radius - 1, 0.0f), colours.trackTop,
                         colours.trackBottom);
  // A negative value asks for the bare groove, without a filled part.
  if (value < 0) return;
  const float v = std::clamp(value, 0.0f, 1.0f);
  const Rect area = insetByOne(groove);
  // A vertical fill grows from the bottom: with height 100 and v 0.25 it starts 75 down and is 25
  // high.
  const Rect filled = vertical ? Rect{area.x, area.y + area.h - area.h * v, area.w, area.h * v}
                               : Rect{area.x, area.y, area.w * v, area.h};
  // The radius follows the filled part's shorter side, so a short fill is not given corners larger
  // than itself.
  canvas.fillRoundedRect(filled, std::min(filled.w, filled.h) / 2, shadeColor(fill, 40),
                         shadeColor(fill, -40));
}

void drawFaderCap(Canvas& canvas, const Rect& rect, bool pressed, bool vertical,
                  std::uint8_t opacity) {
  if (rect.empty()) return;
  const Color border = palette().controlBorder;
  // Scales the border's own alpha by the opacity; the product is an int, so it cannot overflow:
  // 200 at opacity 128 gives 100.
  const auto borderAlpha = static_cast<std::uint8_t>(alphaOf(border) * opacity / 255);
  canvas.fillRoundedRect(rect, 4, withAlpha(border, borderAlpha), withAlpha(border, borderAlpha));
  const Rect face = insetByOne(rect);
  const Color top = pressed ? knobPressedTop : knobTop;
  const Color bottom = pressed ? knobPressedBottom : knobBottom;
  canvas.fillRoundedRect(face, 3, withAlpha(top, opacity), withAlpha(bottom, opacity));
  // A vertical fader's knob is wide and low: its grip runs across, horizontally.
  if (vertical)
    canvas.fillRect({face.x + 3, face.y + face.h / 2 - 0.5f, std::max(face.w - 6, 0.0f), 1},
                    gripLine);
  else
    canvas.fillRect({face.x + face.w / 2 - 0.5f, face.y + 3, 1, std::max(face.h - 6, 0.0f)},
                    gripLine);
}

// ---- Text ----

void drawTextCentered(Canvas& canvas, Rect r, std::string_view text, Color color) {
  // The text is neither shortened nor clipped here: when wider than r, it extends equally past
  // both sides.
  canvas.drawText({r.x + (r.w - canvas.textWidth(text)) / 2, r.y + (r.h - canvas.lineHeight()) / 2},
                  text, color);
}

}  // namespace zel::player_ui::sdl
