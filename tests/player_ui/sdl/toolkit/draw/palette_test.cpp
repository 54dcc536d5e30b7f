/*
 * Pins the two colour tables and the flag that chooses between them. A list of expected values,
 * one row per palette field, is checked against both tables and against the field order in memory;
 * the other tests switch the flag and watch which table is handed out and which colours drawing
 * helpers use afterwards. The flag is shared by the whole program, so the fixture puts it back
 * after each test.
 */
#include "player_ui/sdl/toolkit/draw/palette.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

// Three channels without alpha: the expected colour is built with the three-argument rgba, so a
// table entry that is not opaque fails the comparison.
struct Rgb {
  std::uint8_t r, g, b;
};

// The member pointer lets one row serve three checks: the value in the dark table, the value in
// the daylight table and the position of the field.
struct Entry {
  const char* name;
  Color Palette::*field;
  Rgb dark;
  Rgb daylight;
};

// Every colour of both themes, in the order of the record's fields.
const Entry entries[] = {
    {"background", &Palette::background, {20, 20, 20}, {236, 236, 233}},
    {"backgroundTop", &Palette::backgroundTop, {40, 42, 46}, {242, 242, 240}},
    {"backgroundBottom", &Palette::backgroundBottom, {24, 25, 28}, {218, 219, 222}},
    {"panelBorder", &Palette::panelBorder, {70, 72, 78}, {120, 122, 128}},
    {"controlBorder", &Palette::controlBorder, {14, 14, 16}, {80, 82, 88}},
    {"text", &Palette::text, {232, 232, 235}, {12, 12, 14}},
    {"hintText", &Palette::hintText, {150, 152, 158}, {82, 84, 90}},
    {"labelText", &Palette::labelText, {205, 205, 205}, {30, 30, 34}},
    {"statusText", &Palette::statusText, {160, 160, 160}, {60, 60, 64}},
    {"buttonFace", &Palette::buttonFace, {68, 70, 75}, {206, 208, 213}},
    {"accentButtonFace", &Palette::accentButtonFace, {40, 75, 120}, {120, 170, 232}},
    {"disabledButtonFace", &Palette::disabledButtonFace, {42, 42, 42}, {226, 226, 226}},
    {"disabledText", &Palette::disabledText, {110, 110, 110}, {150, 150, 150}},
    {"inputBackground", &Palette::inputBackground, {35, 35, 35}, {255, 255, 255}},
    {"fieldTop", &Palette::fieldTop, {16, 17, 20}, {255, 255, 255}},
    {"fieldBottom", &Palette::fieldBottom, {30, 32, 36}, {244, 245, 247}},
    {"fieldBorder", &Palette::fieldBorder, {70, 70, 70}, {130, 130, 130}},
    {"trackTop", &Palette::trackTop, {18, 19, 22}, {176, 178, 184}},
    {"trackBottom", &Palette::trackBottom, {44, 46, 51}, {214, 216, 220}},
    {"rowEven", &Palette::rowEven, {28, 28, 28}, {255, 255, 255}},
    {"rowOdd", &Palette::rowOdd, {34, 34, 34}, {240, 241, 243}},
    {"secondaryText", &Palette::secondaryText, {160, 160, 160}, {72, 72, 76}},
    {"missingText", &Palette::missingText, {205, 105, 105}, {176, 30, 30}},
    {"selectionTop", &Palette::selectionTop, {62, 112, 172}, {40, 100, 180}},
    {"selectionBottom", &Palette::selectionBottom, {36, 72, 118}, {24, 70, 140}},
    {"selectedText", &Palette::selectedText, {255, 255, 255}, {255, 255, 255}},
    {"menuBarTop", &Palette::menuBarTop, {58, 60, 66}, {232, 233, 236}},
    {"menuBarBottom", &Palette::menuBarBottom, {30, 31, 35}, {208, 210, 214}},
    {"menuTop", &Palette::menuTop, {64, 66, 72}, {252, 252, 253}},
    {"menuBottom", &Palette::menuBottom, {44, 46, 51}, {234, 235, 238}},
    {"itemTop", &Palette::itemTop, {64, 66, 72}, {226, 228, 232}},
    {"itemBottom", &Palette::itemBottom, {50, 52, 57}, {212, 214, 218}},
    {"separator", &Palette::separator, {80, 80, 80}, {170, 170, 170}},
    {"headerBase", &Palette::headerBase, {45, 45, 45}, {214, 216, 220}},
    {"paneBorder", &Palette::paneBorder, {62, 64, 70}, {140, 142, 148}},
    {"paneTitle", &Palette::paneTitle, {34, 35, 38}, {218, 220, 224}},
    {"focusOutline", &Palette::focusOutline, {30, 62, 104}, {70, 130, 210}},
    {"tooltipBackground", &Palette::tooltipBackground, {36, 37, 41}, {255, 252, 230}},
};

class PaletteTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has left the test early, so a failure with daylight on does not
  // spread to later tests that expect the dark table.
  void TearDown() override { setDaylight(false); }
};

TEST_F(PaletteTest, BothTablesHoldEveryColourOpaque) {
  // A field added to or removed from the palette stops compilation here until the count is
  // changed, a reminder to give the list of entries the same change.
  static_assert(sizeof(Palette) == 38 * sizeof(Color), "one colour word per field, nothing else");
  std::size_t index = 0;
  for (const Entry& e : entries) {
    // The distance is taken in bytes through char pointers, since subtracting Color pointers would
    // count whole colours.
    const auto offset = reinterpret_cast<const char*>(&(darkPalette.*e.field)) -
                        reinterpret_cast<const char*>(&darkPalette);
    // The row number has to match the field's place: backgroundBottom is the third row, index 2,
    // so it must lie 2 * sizeof(Color) bytes in. A row missing in the middle or two swapped rows
    // shift the offsets and fail with the name of the field.
    EXPECT_EQ(offset, static_cast<std::ptrdiff_t>(index++ * sizeof(Color))) << e.name;
    EXPECT_EQ(darkPalette.*e.field, rgba(e.dark.r, e.dark.g, e.dark.b)) << e.name;
    EXPECT_EQ(daylightPalette.*e.field, rgba(e.daylight.r, e.daylight.g, e.daylight.b)) << e.name;
  }
}

TEST_F(PaletteTest, TheFlagChoosesTheTableAndStartsDark) {
  // This also relies on the tests that ran before in the same process having put the flag back.
  EXPECT_FALSE(isDaylight());
  // Addresses are compared, not colours: palette() has to refer to the table itself. A reference
  // obtained before a switch therefore goes on showing the old theme, and callers need to ask
  // again.
  EXPECT_EQ(&palette(), &darkPalette);
  setDaylight(true);
  EXPECT_TRUE(isDaylight());
  EXPECT_EQ(&palette(), &daylightPalette);
  setDaylight(false);
  EXPECT_EQ(&palette(), &darkPalette);
}

// Nothing is cached per theme: the frame after the switch is drawn in the other colours.
TEST_F(PaletteTest, SwitchingTheFlagChangesTheNextFrame) {
  const Rect r{0, 0, 100, 30};
  test::RecordingCanvas dark;
  drawBackground(dark, r);
  // The panel colour is an argument, looked up by the caller at the moment of drawing, while the
  // border colour is looked up inside drawPanel. The test covers both ways.
  drawPanel(dark, r, palette().inputBackground, 5);
  setDaylight(true);
  test::RecordingCanvas daylight;
  drawBackground(daylight, r);
  drawPanel(daylight, r, palette().inputBackground, 5);

  // Picking the rounded rectangles leaves out the line texture of the background, which consists
  // of plain rectangles. What remains is the gradient, the panel border and the panel fill, in
  // this order.
  const auto darkShapes = dark.ofKind(test::CallKind::FillRoundedRect);
  const auto dayShapes = daylight.ofKind(test::CallKind::FillRoundedRect);
  ASSERT_EQ(darkShapes.size(), 3u);
  ASSERT_EQ(dayShapes.size(), 3u);
  EXPECT_EQ(darkShapes[0].color, darkPalette.backgroundTop);
  EXPECT_EQ(dayShapes[0].color, daylightPalette.backgroundTop);
  EXPECT_EQ(dayShapes[0].bottom, daylightPalette.backgroundBottom);
  EXPECT_EQ(darkShapes[1].color, darkPalette.panelBorder);
  EXPECT_EQ(dayShapes[1].color, daylightPalette.panelBorder);
  EXPECT_EQ(darkShapes[2].color, darkPalette.inputBackground);
  EXPECT_EQ(dayShapes[2].color, daylightPalette.inputBackground);
}

}  // namespace
}  // namespace zel::player_ui::sdl
