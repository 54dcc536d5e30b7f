#include "player_ui/sdl/toolkit/widgets/text_field.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <utility>

#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float borderWidth = 2;
constexpr float textInset = 10;    // from the inner left edge to the text
constexpr float roomMargin = 22;   // the inner width less this is the text's room
constexpr float caretWidth = 2;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Removes the last character, however many bytes it takes. A view may fill the field with a tag
// read from a damaged file; where the text is not valid UTF-8 the step ends at the first byte
// from the end that is not a continuation byte.
void removeLastCharacter(std::string& text) {
  if (text.empty()) return;
  auto end = text.end();
  if (utf8::find_invalid(text.begin(), end) == end) {
    utf8::prior(end, text.begin());
    text.erase(end, text.end());
    return;
  }
  while (!text.empty()) {
    const bool continuation = isContinuationByte(text.back());
    text.pop_back();
    if (!continuation) return;
  }
}

void applyCommand(std::string& text, EditCommand command) {
  switch (command) {
    case EditCommand::Backspace:
      removeLastCharacter(text);
      return;
    case EditCommand::Escape:
      text.clear();
      return;
    default:
      return;  // the field has no caret to move and no selection
  }
}

}  // namespace

TextField::TextField(std::string hint) : placeholder(std::move(hint)) {}

void TextField::press(Point) {
  focused = true;
  pressedLatch = true;
}

bool TextField::applyInput(std::string_view typed) {
  if (!focused || typed.empty()) return false;
  text += typed;
  return true;
}

bool TextField::applyInput(EditCommand command) {
  if (!focused) return false;
  const std::size_t before = text.size();
  applyCommand(text, command);
  // Both commands that edit only take bytes away.
  return text.size() != before;
}

void TextField::draw(Canvas& canvas) {
  if (rect.empty()) return;
  const Palette& colours = palette();
  const Color border = focused ? fixedColors.activeAccent : colours.fieldBorder;
  canvas.fillRoundedRect(rect, 5, border, border);
  const Rect inner{rect.x + borderWidth, rect.y + borderWidth,
                   std::max(rect.w - 2 * borderWidth, 0.0f),
                   std::max(rect.h - 2 * borderWidth, 0.0f)};
  canvas.fillRoundedRect(inner, 4, colours.fieldTop, colours.fieldBottom);

  const float room = std::max(inner.w - roomMargin, 0.0f);
  const float left = inner.x + textInset;
  const float lineHeight = canvas.lineHeight();
  const float top = rect.y + (rect.h - lineHeight) / 2;
  // The placeholder shows while focused too: the caret then stands over its start.
  if (!text.empty())
    canvas.drawTextFitted({left, top}, text, colours.text, room);
  else if (!placeholder.empty())
    canvas.drawTextFitted({left, top}, placeholder, colours.hintText, room);
  if (!focused) return;
  const float textWidth = text.empty() ? 0 : canvas.textWidth(text);
  canvas.fillRect({left + std::min(room, textWidth), top, caretWidth, lineHeight}, colours.text);
}

}  // namespace zel::player_ui::sdl
