#pragma once

// The paint helpers that give every control its common look: the window background, button
// faces, bordered panels, popup rows, round lamps, thick lines, the check mark, two small icons,
// the LED level meter and the fader groove and knob. Each draws only through the canvas, in logical units, and
// draws nothing for a rectangle without area. Colours that follow the theme come from palette();
// the lamp, meter, knob face, grip and highlight colours are the same in both themes. UI thread.

#include <cstdint>
#include <string_view>

#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

// Adds delta to red, green and blue separately, each kept within 0..255; alpha unchanged.
Color shadeColor(Color c, int delta);

// A linear peak level to a meter position in [0, 1] over the top 40 dB: -40 dBFS and below (and
// silence) at 0, 0 dBFS and above at 1.
float levelToMeter(float level);

// The window background: a vertical gradient with a fine line texture that is the same in every
// frame and in both themes. Drawn first in every frame.
void drawBackground(Canvas& canvas, const Rect& rect);
// A bordered face with a vertical gradient; down shows it pressed in. Up faces that are wider
// than their rounded corners get a highlight line at the top.
void drawButtonFace(Canvas& canvas, const Rect& rect, Color face, bool down, float radius);
// A box with a one-unit border in the theme's panel border colour and a flat fill.
void drawPanel(Canvas& canvas, const Rect& rect, Color fill, float radius);
// One entry of an open drop-down list or context menu, on the popup's border colour: a face one
// unit in from the row's edges, the selection gradient when highlighted, and the label fitted
// between insets on both sides, centred top to bottom.
void drawPopupRow(Canvas& canvas, const Rect& row, std::string_view label, bool highlighted,
                  Color textColor, float textInset);
// Four strips of the given thickness just inside the rectangle: a pane's border or outline.
// Drawn for any rectangle, as a frame's parts may be.
void drawInnerFrame(Canvas& canvas, const Rect& rect, Color color, float thickness);
// An amber lamp in the largest square centred in the rectangle; lit ones glow.
void drawLamp(Canvas& canvas, const Rect& rect, bool on);
// A line of the given width from a to b, as two triangles; nothing when the points coincide.
void drawThickLine(Canvas& canvas, Point a, Point b, float width, Color color);
void drawCheckMark(Canvas& canvas, const Rect& rect, Color color);
// A funnel with a cross: the icon of the button that clears the library's filters.
void drawClearFilterIcon(Canvas& canvas, const Rect& rect, Color color);
// Two bars side by side or stacked: the icons of the window arrangements.
void drawTwoBarsIcon(Canvas& canvas, const Rect& rect, bool sideBySide, Color color);
// Two channels of LED segments and a clip lamp; left and right are linear peak levels. Vertical
// meters rise from the bottom with the lamp at the top, horizontal ones grow from the left with
// the lamp at the right end.
void drawLevelMeter(Canvas& canvas, const Rect& rect, float left, float right, bool vertical,
                    bool clip);
// The groove of faders and sliders. A value in [0, 1] fills it from the bottom (vertical) or from
// the left (horizontal) in the fill colour; a negative value draws the groove alone.
void drawFaderTrack(Canvas& canvas, const Rect& rect, bool vertical, float value, Color fill);
// The knob of faders and sliders; its grip line runs across the direction of travel. The opacity
// lets a meter under the knob show through.
void drawFaderCap(Canvas& canvas, const Rect& rect, bool pressed, bool vertical,
                  std::uint8_t opacity);

// The text in the normal font, centred in the rectangle both ways.
void drawTextCentered(Canvas& canvas, Rect r, std::string_view text, Color color);

}  // namespace zel::player_ui::sdl
