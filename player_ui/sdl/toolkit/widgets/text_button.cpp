/*
 * Tracks a press into three latches for the owner and lays out lamp, icon and label inside the
 * face. press and release only set flags; draw works out the whole layout anew from the current
 * rectangle, label and icon. The lamp takes the upper part first, then icon and label are centred
 * as one group in what remains.
 */
#include "player_ui/sdl/toolkit/widgets/text_button.h"

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float faceRadius = 8;
constexpr float padding = 16;  // the label's room is the width less 8 on each side
constexpr float iconGap = 10;
constexpr float largestIcon = 26;

void drawIcon(Canvas& canvas, ButtonIcon icon, const Rect& square, Color color) {
  switch (icon) {
    case ButtonIcon::ClearFilter:
      drawClearFilterIcon(canvas, square, color);
      return;
    case ButtonIcon::StackedBars:
      drawTwoBarsIcon(canvas, square, false, color);
      return;
    case ButtonIcon::SideBySideBars:
      drawTwoBarsIcon(canvas, square, true, color);
      return;
    case ButtonIcon::None:
      return;
  }
}

}  // namespace

TextButton::TextButton(std::string label) : label(std::move(label)) {}

void TextButton::setLabel(std::string newLabel) { label = std::move(newLabel); }

void TextButton::setEnabled(bool on) { enabled = on; }

void TextButton::press(Point) {
  if (!enabled) return;
  pressed = true;
  pressedLatch = true;
}

void TextButton::release(Point p) {
  // An assignment, not an or: a later release outside also clears a click not yet taken.
  clicked = pressed && enabled && rect.contains(p.x, p.y);
  // Tested before pressed is cleared. A button disabled during a press still reports the end here,
  // though it gives no click.
  if (pressed) releasedLatch = true;
  pressed = false;
}

void TextButton::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  // An explicit face colour wins over the highlight, and the disabled colours below replace both.
  Color faceColour = face.value_or(highlighted ? colours.accentButtonFace : colours.buttonFace);
  Color textColour = textColor.value_or(colours.text);
  if (!enabled) {
    faceColour = colours.disabledButtonFace;
    textColour = colours.disabledText;
  }
  drawButtonFace(canvas, rect, faceColour, pressed && enabled, faceRadius);

  const float x = rect.x;
  const float y = rect.y;
  const float w = rect.w;
  const float h = rect.h;
  const bool hasIcon = icon != ButtonIcon::None;
  float contentTop = y;
  float contentHeight = h;
  // Beside other content the lamp is a strip at the top: at height 100 it runs from 6 to 38 and
  // the content gets the lower 62. Alone, it fills the face with a margin of a fifth of the
  // height.
  if (hasLamp && (hasIcon || !label.empty())) {
    drawLamp(canvas, {x, y + 0.06f * h, w, 0.32f * h}, lampOn);
    contentTop = y + 0.38f * h;
    contentHeight = 0.62f * h;
  } else if (hasLamp) {
    drawLamp(canvas,
             {x + 0.2f * h, y + 0.2f * h, std::max(w - 0.4f * h, 0.0f),
              std::max(h - 0.4f * h, 0.0f)},
             lampOn);
  }

  float iconSize = 0;
  // At height 40 an icon is 24 without a lamp and 18.6 with one, three quarters of the 24.8 left
  // below it.
  if (hasIcon)
    iconSize = std::max(std::min(largestIcon, hasLamp ? 0.75f * contentHeight : h - padding), 0.0f);
  // The gap separates an icon from its label; a label alone stays centred.
  const float gap = iconSize > 0 && !label.empty() ? iconGap : 0;
  const float room = std::max(w - padding - iconSize - gap, 0.0f);
  const float textWidth = label.empty() ? 0 : canvas.textWidth(label);
  // A label wider than its room counts as the room, so the group then starts 8 from the left edge
  // and the text is fitted into the rest.
  const float iconLeft = x + (w - (std::min(room, textWidth) + gap + iconSize)) / 2;
  if (iconSize > 0)
    drawIcon(canvas, icon,
             {iconLeft, contentTop + (contentHeight - iconSize) / 2, iconSize, iconSize},
             textColour);
  if (label.empty()) return;
  canvas.drawTextFitted(
      {iconLeft + iconSize + gap, contentTop + (contentHeight - canvas.lineHeight()) / 2}, label,
      textColour, room);
}

}  // namespace zel::player_ui::sdl
