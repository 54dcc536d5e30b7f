// The text field: what each key input does to its text, how it is drawn (recorded), and that its
// text and caret stay inside the box at every text scale with the real font (read back).

#include "player_ui/sdl/toolkit/widgets/text_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "tests/support/font_window_test.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

// What a field is given: typed text or an editing key.
using FieldInput = std::variant<std::string, EditCommand>;

FieldInput typed(std::string text) { return FieldInput{std::move(text)}; }
FieldInput command(EditCommand c) { return FieldInput{c}; }

bool apply(TextField& field, const FieldInput& input) {
  return std::visit([&field](const auto& given) { return field.applyInput(given); }, input);
}

struct InputCase {
  std::string name;
  bool focused;
  std::string before;
  FieldInput input;
  std::string after;
  bool changed;
};

TEST(TextField, KeyInputsOnTheText) {
  const std::string cafe = "Caf\xC3\xA9";              // é takes two bytes
  const std::string note = "A\xF0\x9F\x8E\xB5";        // U+1F3B5 takes four
  const std::string euro = "5 \xE2\x82\xAC";           // € takes three
  const std::vector<InputCase> cases = {
      {"typing appends", true, "Caf", typed("\xC3\xA9"), cafe, true},
      {"one event may carry several characters", true, "a", typed("bc"), "abc", true},
      {"typing into an empty field", true, "", typed("x"), "x", true},
      {"an empty text event changes nothing", true, "abc", typed(""), "abc", false},
      {"Backspace takes both bytes of the last character", true, cafe,
       command(EditCommand::Backspace), "Caf", true},
      {"a four-byte character goes whole", true, note, command(EditCommand::Backspace), "A", true},
      {"a three-byte character goes whole", true, euro, command(EditCommand::Backspace), "5 ",
       true},
      {"Backspace on an ASCII letter", true, "ab", command(EditCommand::Backspace), "a", true},
      {"Backspace on an empty field", true, "", command(EditCommand::Backspace), "", false},
      // A tag read from a damaged file: the step ends at the first lead or ASCII byte.
      {"a cut two-byte character", true, "Caf\xC3", command(EditCommand::Backspace), "Caf", true},
      {"a cut three-byte character", true, "ab\xE2\x82", command(EditCommand::Backspace), "ab",
       true},
      {"stray continuation bytes alone", true, "\x80\x80", command(EditCommand::Backspace), "",
       true},
      {"Escape empties the field", true, "techno", command(EditCommand::Escape), "", true},
      {"Escape on an empty field", true, "", command(EditCommand::Escape), "", false},
      // No caret, no selection: every other key leaves the text alone.
      {"Enter", true, "abc", command(EditCommand::Enter), "abc", false},
      {"Left", true, "abc", command(EditCommand::Left), "abc", false},
      {"Shift+Left", true, "abc", command(EditCommand::ShiftLeft), "abc", false},
      {"Ctrl+Left", true, "abc", command(EditCommand::CtrlLeft), "abc", false},
      {"Ctrl+Shift+Right", true, "abc", command(EditCommand::CtrlShiftRight), "abc", false},
      {"Tab", true, "abc", command(EditCommand::Tab), "abc", false},
      {"typing while not focused", false, "abc", typed("d"), "abc", false},
      {"Backspace while not focused", false, "abc", command(EditCommand::Backspace), "abc",
       false},
      {"Escape while not focused", false, "abc", command(EditCommand::Escape), "abc", false},
  };
  for (const InputCase& c : cases) {
    TextField field;
    field.focused = c.focused;
    field.text = c.before;
    const bool changed = apply(field, c.input);
    EXPECT_EQ(field.text, c.after) << c.name;
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_EQ(field.focused, c.focused) << c.name;
  }
}

TEST(TextField, TypingAWordAndTakingItBack) {
  TextField field("Search");
  field.focused = true;
  for (const char* piece : {"C", "a", "f", "\xC3\xA9"}) EXPECT_TRUE(field.applyInput(piece));
  EXPECT_EQ(field.text, "Caf\xC3\xA9");
  EXPECT_TRUE(field.applyInput(EditCommand::Backspace));
  EXPECT_EQ(field.text, "Caf");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(field.applyInput(EditCommand::Backspace));
  EXPECT_FALSE(field.applyInput(EditCommand::Backspace));
  EXPECT_EQ(field.text, "");
  EXPECT_EQ(field.placeholder, "Search");
}

TEST(TextField, APressFocusesAndLatchesEveryTime) {
  TextField field;
  field.rect = {0, 0, 100, 30};
  field.press({5, 5});
  EXPECT_TRUE(field.focused);
  EXPECT_TRUE(field.pressedLatch);
  field.pressedLatch = false;  // the view's tick
  field.release({500, 500});
  EXPECT_TRUE(field.focused);  // only the view takes the focus away
  field.press({5, 5});
  EXPECT_TRUE(field.pressedLatch);
}

// A field at (10, 20), 200 x 40: border, inside (12, 22, 196, 36), text room 196 - 22 = 174
// from x = 22, the text's top at 20 + (40 - 16) / 2 = 32.
struct DrawCase {
  std::string name;
  bool focused;
  std::string text;
  bool placeholderShown;
  float caretX;  // 0: no caret
};

TEST(TextField, DrawsBorderTextAndCaret) {
  const Palette& colours = palette();
  const std::vector<DrawCase> cases = {
      {"unfocused with text", false, "Daft", false, 0},
      {"focused: the caret after the text", true, "Daft", false, 22 + 32},
      {"an empty focused field shows the placeholder under the caret", true, "", true, 22},
      {"an empty unfocused field shows the placeholder", false, "", true, 0},
      {"a long text: the caret at the room's end", true, std::string(40, 'w'), false, 22 + 174},
  };
  for (const DrawCase& c : cases) {
    TextField field("Artist");
    field.rect = {10, 20, 200, 40};
    field.focused = c.focused;
    field.text = c.text;
    RecordingCanvas canvas;
    field.draw(canvas);
    const std::vector<DrawCall> faces = canvas.ofKind(CallKind::FillRoundedRect);
    ASSERT_EQ(faces.size(), 2u) << c.name;
    EXPECT_EQ(faces[0].rect, field.rect) << c.name;
    EXPECT_EQ(faces[0].color, c.focused ? rgba(80, 160, 255) : colours.fieldBorder) << c.name;
    EXPECT_EQ(faces[1].rect, (Rect{12, 22, 196, 36})) << c.name;
    EXPECT_EQ(faces[1].color, colours.fieldTop) << c.name;
    EXPECT_EQ(faces[1].bottom, colours.fieldBottom) << c.name;

    const std::vector<DrawCall> texts = canvas.ofKind(CallKind::TextFitted);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].points[0], (Point{22, 32})) << c.name;
    EXPECT_EQ(texts[0].maxWidth, 174) << c.name;
    EXPECT_EQ(texts[0].text, c.placeholderShown ? "Artist" : c.text) << c.name;
    EXPECT_EQ(texts[0].color, c.placeholderShown ? colours.hintText : colours.text) << c.name;

    const std::vector<DrawCall> carets = canvas.ofKind(CallKind::FillRect);
    ASSERT_EQ(carets.size(), c.caretX > 0 ? 1u : 0u) << c.name;
    if (c.caretX == 0) continue;
    EXPECT_EQ(carets[0].rect, (Rect{c.caretX, 32, 2, 16})) << c.name;
    EXPECT_EQ(carets[0].color, colours.text) << c.name;
  }
}

class TextFieldPixels : public test::FontWindowTest {};

// The views scale their fields with their text (the playlist view from 0.5 up): at every scale
// the text is cut to its room and the caret stands at the room's end, inside the field.
TEST_F(TextFieldPixels, LongTextStaysInsideItsBoxAtEveryTextScale) {
  std::string longText;
  // Wider than the room even at the smallest scale.
  for (int i = 0; i < 3; ++i)
    longText += "Ti\xC3\xABsto & Friends \xE2\x80\x93 Live at the Warehouse 1997 (Extended Mix) ";
  for (const float scale : {0.25f, 0.5f, 0.85f, 1.0f, 1.5f, 2.0f, 3.0f}) {
    const std::string name = "text scale " + std::to_string(scale);
    const Rect box{10, 10, 280, 40 * scale};
    TextField field;
    field.rect = box;
    field.focused = true;

    clear();
    SdlCanvas empty = canvas(1, scale);
    field.draw(empty);
    const std::vector<Color> before = allPixels();

    clear();
    field.text = longText;
    SdlCanvas full = canvas(1, scale);
    field.draw(full);
    const std::vector<Color> after = allPixels();

    // What the text and the moved caret changed must lie in the text's room: from 22, room
    // 276 - 22 = 254, and the caret's width after it, so up to 278.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
        if (test::rgbOf(before[i]) == test::rgbOf(after[i])) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << name << ": no text drawn";
    EXPECT_GE(left, 22) << name;
    EXPECT_LT(right, 278) << name;
    EXPECT_GE(top, 12) << name;
    EXPECT_LT(bottom, static_cast<int>(box.y + box.h) - 2) << name;
    // The caret at the room's end, in the text colour.
    const Color caret = pixel(276, static_cast<int>(box.y + box.h / 2));
    EXPECT_EQ(test::rgbOf(caret), test::rgbOf(darkPalette.text)) << name;
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
