/*
 * Feeds presses, drags and releases straight into the text button, play button, check box and
 * blocker, with no window or pointer routing between. The first half mostly reads the flags a
 * gesture leaves behind, which outlast it so that a later tick can take them. The drawing half
 * lets a widget paint on a RecordingCanvas and inspects the recorded calls by kind or by index, so
 * the order in which face, lamp, icon and label are painted is part of what it checks. The
 * daylight switch is shared state, which the drawing fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/blocker.h"
#include "player_ui/sdl/toolkit/widgets/check_box.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

// Spans x 10 to 110 and y 20 to 60. The left and top edges belong to it, the right and bottom ones
// do not, which is why rightEdge and bottomEdge count as misses.
constexpr Rect area{10, 20, 100, 40};
constexpr Point inside{50, 40};
constexpr Point outside{200, 40};
constexpr Point rightEdge{110, 40};
constexpr Point bottomEdge{50, 60};

// One pointer gesture on a button, as the pointer routing delivers it.
struct Gesture {
  std::string name;
  bool enabled;
  bool press;         // whether a press reaches the button first
  Point releaseAt;
  // The last three fields are the flags expected after the release. A release outside gives no
  // click but still sets both latches, because they report the press and its end, not the click.
  bool clicked;
  bool pressedLatch;
  bool releasedLatch;
};

TEST(TextButton, PressAndReleaseLatches) {
  const std::vector<Gesture> gestures = {
      {"press and release inside", true, true, inside, true, true, true},
      {"release outside cancels the click", true, true, outside, false, true, true},
      {"the right edge is outside", true, true, rightEdge, false, true, true},
      {"the bottom edge is outside", true, true, bottomEdge, false, true, true},
      {"the top left corner is inside", true, true, {10, 20}, true, true, true},
      {"a release without a press", true, false, inside, false, false, false},
      {"a disabled button ignores the press", false, true, inside, false, false, false},
  };
  for (const Gesture& g : gestures) {
    TextButton button("Load");
    button.rect = area;
    button.setEnabled(g.enabled);
    if (g.press) button.press(inside);
    // Has to be read before the release, which resets it whatever the outcome.
    EXPECT_EQ(button.pressed, g.press && g.enabled) << g.name;
    button.drag(outside);  // moving around decides nothing; only the release point counts
    button.release(g.releaseAt);
    EXPECT_EQ(button.clicked, g.clicked) << g.name;
    EXPECT_EQ(button.pressedLatch, g.pressedLatch) << g.name;
    EXPECT_EQ(button.releasedLatch, g.releasedLatch) << g.name;
    EXPECT_FALSE(button.pressed) << g.name;
  }
}

TEST(TextButton, LatchesKeepUntilTakenAndTheLastReleaseDecidesTheClick) {
  TextButton button("CUE");
  button.rect = area;
  button.press(inside);
  button.release(inside);
  EXPECT_TRUE(button.clicked);
  // A second gesture before the view's tick, released outside: the click is no longer there,
  // but the press and the end of a press are still reported.
  button.press(inside);
  button.release(outside);
  // The first gesture's click was never taken, yet it is gone: a release overwrites clicked with
  // its own result, while the latches only gather until they are taken.
  EXPECT_FALSE(button.clicked);
  EXPECT_TRUE(button.pressedLatch);
  EXPECT_TRUE(button.releasedLatch);

  // A disabled button's release clears an untaken click too.
  button.press(inside);
  button.release(inside);
  button.setEnabled(false);
  // This press is ignored, so the release that follows has no press to end. It must still reset
  // the click left by the gesture before, or a disabled button would report one.
  button.press(inside);
  button.release(inside);
  EXPECT_FALSE(button.clicked);
}

// A button disabled while it is held (the load button once its deck starts playing) gives no
// click, but its press still ends, so an action held with it always stops.
TEST(TextButton, DisabledWhileHeldEndsThePressWithoutAClick) {
  TextButton button("Load");
  button.rect = area;
  button.press(inside);
  button.setEnabled(false);
  // The release has to get through although the button is disabled by now. Were it dropped like a
  // disabled press, pressed would stay true and releasedLatch would never be set.
  button.release(inside);
  EXPECT_FALSE(button.clicked);
  EXPECT_TRUE(button.releasedLatch);
  EXPECT_FALSE(button.pressed);
}

// A held action sees the presses and releases between two takes in an order that ends in the
// button's state: "p" a press, "r" a release, each a take's worth of gestures; "P" and "R" the
// calls made.
TEST(TextButton, TakeHeldEndsInTheButtonsState) {
  struct Case {
    const char* name;
    std::vector<std::string> takes;  // the gestures before each take
    // One entry for each take, so a take that calls nothing still needs its empty string, as in
    // {"P", "", "R"}.
    std::vector<std::string> calls;  // what each take called
  };
  // Gestures are condensed where the end state allows it. "prp" from a button at rest ends held,
  // so one "P" is enough; "rpr" from a held button ends released and needs "RPR", or the click in
  // between would be lost.
  const std::vector<Case> cases = {
      {"held over two takes", {"p", "", "r"}, {"P", "", "R"}},
      {"a click within one take", {"pr"}, {"PR"}},
      {"let go and pressed again within one take", {"p", "rp", "r"}, {"P", "RP", "R"}},
      {"a click, then held, within one take", {"prp", "r"}, {"P", "R"}},
      {"let go, clicked and let go within one take", {"p", "rpr"}, {"P", "RPR"}},
      {"a release without a press", {"r"}, {""}},
  };
  for (const Case& c : cases) {
    TextButton button("CUE");
    button.rect = area;
    std::vector<std::string> calls;
    for (const std::string& gestures : c.takes) {
      for (const char g : gestures) {
        if (g == 'p') button.press(inside);
        else button.release(inside);
      }
      std::string called;
      // Both callbacks append to the same string, so the comparison covers the order of the calls
      // and not just their number. In the case "rp" the release must come first, giving "RP"; "PR"
      // would leave the action stopped while the button is held.
      button.takeHeld([&] { called += 'P'; }, [&] { called += 'R'; });
      calls.push_back(called);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

TEST(PlayButton, ActsOnThePressAndAReleaseOutsideDoesNotCancel) {
  PlayButton button;
  button.rect = area;
  button.press(inside);
  EXPECT_TRUE(button.pressed);
  // Set by the press alone, before any release. That is the difference from TextButton, where
  // clicked waits for the release point.
  EXPECT_TRUE(button.clicked);
  button.release(outside);
  EXPECT_FALSE(button.pressed);
  EXPECT_TRUE(button.takeClicked());
  // The first take cleared the latch, so one press can't start or stop playback twice.
  EXPECT_FALSE(button.takeClicked());
  EXPECT_FALSE(button.clicked);
}

TEST(CheckBox, FlipsOnAReleaseInsideOnly) {
  CheckBox box("Cue-Load");
  box.rect = area;
  box.press(inside);
  box.release(outside);
  EXPECT_FALSE(box.checked);
  EXPECT_FALSE(box.changed);
  // A release outside ends the press even though it flips nothing. Otherwise the bare release
  // further down would count as the second half of this gesture.
  EXPECT_FALSE(box.pressed);

  box.release(inside);  // no press before it
  EXPECT_FALSE(box.changed);

  box.press(inside);
  box.release(rightEdge);
  EXPECT_FALSE(box.changed);

  box.press(inside);
  EXPECT_TRUE(box.pressed);
  box.release(inside);
  EXPECT_TRUE(box.checked);
  EXPECT_TRUE(box.changed);
}

TEST(CheckBox, TwoTogglesBetweenTicksShowTheFirstStateAndOneChange) {
  CheckBox box("Cue-Load");
  box.rect = area;
  // The state goes from false to true and back to false. The second toggle must not take back
  // changed, so the view learns that the user did something even though checked looks untouched.
  for (int i = 0; i < 2; ++i) {
    box.press(inside);
    box.release(inside);
  }
  EXPECT_FALSE(box.checked);
  EXPECT_TRUE(box.changed);

  // Here the view's part is played by hand: it clears the flag itself, and assigning checked
  // directly does not go through the path that sets it.
  box.changed = false;
  box.checked = true;  // the view setting the state is no change by the user
  EXPECT_FALSE(box.changed);
}

TEST(Blocker, SwallowsInputAndDrawsNothing) {
  Blocker blocker;
  blocker.rect = {0, 0, 800, 600};
  blocker.press(inside);
  blocker.drag(outside);
  blocker.release(inside);
  RecordingCanvas canvas;
  blocker.draw(canvas);
  EXPECT_TRUE(canvas.calls.empty());
  // The gesture must leave the rectangle as it was, since that is the region the blocker covers.
  EXPECT_EQ(blocker.rect, (Rect{0, 0, 800, 600}));
}

// ---- Drawing ----

class ButtonDrawing : public ::testing::Test {
 protected:
  // The palette choice outlives a single widget or test. Resetting it here rather than at the end
  // of a test body also covers an ASSERT that returns early, so the next test starts with the dark
  // colours it expects.
  void TearDown() override { setDaylight(false); }
};

TEST_F(ButtonDrawing, FaceAndTextColoursFollowTheState) {
  struct Case {
    std::string name;
    bool highlighted;
    bool enabled;
    // Empty means the button's colour comes from the palette. The cases fix the precedence:
    // disabled beats an own colour, and an own colour beats the highlight, so a highlighted button
    // with a red face is drawn red.
    std::optional<Color> face;
    std::optional<Color> text;
    bool daylight;
    Color expectedFace;
    Color expectedText;
  };
  const Color red = rgba(225, 40, 40);
  const Color white = rgba(250, 250, 250);
  const std::vector<Case> cases = {
      {"plain", false, true, {}, {}, false, darkPalette.buttonFace, darkPalette.text},
      {"plain by day", false, true, {}, {}, true, daylightPalette.buttonFace,
       daylightPalette.text},
      {"highlighted", true, true, {}, {}, false, darkPalette.accentButtonFace, darkPalette.text},
      {"own colours", true, true, red, white, false, red, white},
      {"disabled", false, false, red, white, false, darkPalette.disabledButtonFace,
       darkPalette.disabledText},
      {"disabled by day", true, false, {}, {}, true, daylightPalette.disabledButtonFace,
       daylightPalette.disabledText},
  };
  for (const Case& c : cases) {
    setDaylight(c.daylight);
    TextButton button("Load");
    button.rect = area;
    button.highlighted = c.highlighted;
    button.setEnabled(c.enabled);
    button.face = c.face;
    button.textColor = c.text;
    RecordingCanvas canvas;
    button.draw(canvas);
    // The expected face is painted by drawButtonFace itself on a second canvas, and the button's
    // first calls are compared with it one by one. The button must therefore paint its face before
    // anything else.
    RecordingCanvas face;
    drawButtonFace(face, area, c.expectedFace, false, 8);
    // Guards the indexing below: with fewer calls than the face needs, the loop would read past
    // the end of canvas.calls.
    ASSERT_GE(canvas.calls.size(), face.calls.size()) << c.name;
    for (std::size_t i = 0; i < face.calls.size(); ++i) {
      EXPECT_EQ(canvas.calls[i].color, face.calls[i].color) << c.name << " " << i;
      EXPECT_EQ(canvas.calls[i].bottom, face.calls[i].bottom) << c.name << " " << i;
    }
    const auto texts = canvas.ofKind(CallKind::TextFitted);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].color, c.expectedText) << c.name;
  }
}

TEST_F(ButtonDrawing, APressedButtonIsDrawnDownUnlessDisabled) {
  TextButton button("KEY");
  button.rect = area;
  button.press(inside);
  RecordingCanvas down;
  button.draw(down);
  // Call 0 is the border and call 1 the face, whose top colour is darkened by 32 while pressed.
  EXPECT_EQ(down.calls[1].color, shadeColor(darkPalette.buttonFace, -32));
  button.setEnabled(false);
  RecordingCanvas disabled;
  button.draw(disabled);
  // The press was never released, yet the face has the lighter top of a raised button (+28):
  // disabled wins over held in the drawing as well.
  EXPECT_EQ(disabled.calls[1].color, shadeColor(darkPalette.disabledButtonFace, 28));
}

// Labels are 8 units per character in the recording canvas.
TEST_F(ButtonDrawing, LabelAndIconAreCentredAsAGroup) {
  TextButton plain("Load");  // 32 wide
  plain.rect = area;
  RecordingCanvas canvas;
  plain.draw(canvas);
  auto texts = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0].points[0].x, 10 + (100 - 32) / 2.0f);  // centred, no gap for an icon
  EXPECT_FLOAT_EQ(texts[0].points[0].y, 20 + (40 - 16) / 2.0f);
  // The room for the label leaves 8 units free on either side, here 84 of 100.
  EXPECT_FLOAT_EQ(texts[0].maxWidth, 100 - 16);

  TextButton withIcon("Clear");  // 40 wide; icon min(26, 40 - 16) = 24, gap 10
  withIcon.rect = area;
  withIcon.icon = ButtonIcon::ClearFilter;
  RecordingCanvas iconCanvas;
  withIcon.draw(iconCanvas);
  texts = iconCanvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  // The group is 74 wide, so it starts at 10 + 13 = 23. The icon covers 23 to 47 and the label
  // begins at 57, with 50 units left as its limit.
  const float iconLeft = 10 + (100 - (40 + 10 + 24)) / 2.0f;
  EXPECT_FLOAT_EQ(texts[0].points[0].x, iconLeft + 24 + 10);
  EXPECT_FLOAT_EQ(texts[0].maxWidth, 100 - 16 - 24 - 10);
  const auto stem = iconCanvas.ofKind(CallKind::FillRect);
  ASSERT_EQ(stem.size(), 2u);  // the face's highlight, then the funnel's stem
  EXPECT_FLOAT_EQ(stem[1].rect.x, iconLeft + 0.31f * 24);
  EXPECT_FLOAT_EQ(stem[1].rect.y, 20 + (40 - 24) / 2.0f + 0.45f * 24);
  EXPECT_EQ(stem[1].color, darkPalette.text);

  // A label wider than its room is fitted, and the group is centred on the room.
  TextButton wide(std::string(30, 'x'));
  wide.rect = area;
  RecordingCanvas wideCanvas;
  wide.draw(wideCanvas);
  texts = wideCanvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  // Thirty characters measure 240, far more than the room of 84. Centring the full width would put
  // the start left of the button, so the group counts as no wider than its room and starts at 18.
  EXPECT_FLOAT_EQ(texts[0].points[0].x, 10 + 8);
  EXPECT_FLOAT_EQ(texts[0].maxWidth, 84);
}

TEST_F(ButtonDrawing, IconOnlyButtonsCentreTheIcon) {
  TextButton bars("");
  bars.rect = {0, 0, 60, 40};
  bars.icon = ButtonIcon::SideBySideBars;
  RecordingCanvas canvas;
  bars.draw(canvas);
  // An empty label must produce no text call at all, and the icon is then centred without the gap:
  // (60 - 24) / 2 = 18.
  EXPECT_TRUE(canvas.ofKind(CallKind::TextFitted).empty());
  const auto shapes = canvas.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 4u);  // border, face, two bars
  const float left = (60 - 24) / 2.0f;
  EXPECT_FLOAT_EQ(shapes[2].rect.x, left + 0.12f * 24);
  EXPECT_FLOAT_EQ(shapes[2].rect.h, 24);
  EXPECT_FLOAT_EQ(shapes[3].rect.x, left + 0.56f * 24);
}

TEST_F(ButtonDrawing, LampStripAboveTheLabelOrALargeLampAlone) {
  TextButton labelled("Head");
  labelled.rect = {0, 0, 56, 100};
  labelled.hasLamp = true;
  labelled.lampOn = true;
  RecordingCanvas canvas;
  labelled.draw(canvas);
  RecordingCanvas strip;
  // The lamp takes y 6 to 38, which leaves 62 of the 100 units for the label. Drawing the expected
  // lamp separately keeps its inner geometry out of this test.
  drawLamp(strip, {0, 6, 56, 32}, true);
  const auto shapes = canvas.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 4u);  // border, face, glow, lamp
  EXPECT_EQ(shapes[2].rect, strip.calls[0].rect);
  EXPECT_EQ(shapes[3].rect, strip.calls[1].rect);
  const auto texts = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0].points[0].y, 38 + (62 - 16) / 2.0f);  // centred below the lamp

  // Neither label nor icon: only the face and one large lamp.
  TextButton lampOnly("");
  lampOnly.rect = {0, 0, 56, 30};
  lampOnly.hasLamp = true;
  RecordingCanvas lampCanvas;
  lampOnly.draw(lampCanvas);
  RecordingCanvas face;
  drawButtonFace(face, lampOnly.rect, darkPalette.buttonFace, false, 8);
  RecordingCanvas large;
  // The button's 56 x 30 less 6 units on each side gives 44 x 18. The lamp is off because lampOn
  // was not set.
  drawLamp(large, {6, 6, 44, 18}, false);
  // Equal totals show that nothing is painted besides the face and the lamp.
  ASSERT_EQ(lampCanvas.calls.size(), face.calls.size() + large.calls.size());
  EXPECT_EQ(lampCanvas.calls.back().rect, large.calls.back().rect);
  EXPECT_EQ(lampCanvas.calls.back().color, rgba(85, 60, 15));
  EXPECT_TRUE(lampCanvas.ofKind(CallKind::TextFitted).empty());
}

TEST_F(ButtonDrawing, PlayButtonShowsATriangleOrTwoBars) {
  PlayButton button;
  button.rect = {0, 0, 100, 70};  // symbol 35, in (32.5, 17.5)
  RecordingCanvas stopped;
  button.draw(stopped);
  const auto triangles = stopped.ofKind(CallKind::FillTriangle);
  ASSERT_EQ(triangles.size(), 1u);
  // The symbol is half the button's height and centred: (100 - 35) / 2 = 32.5 and (70 - 35) / 2 =
  // 17.5. The triangle's tip lies at its right edge, halfway down.
  EXPECT_EQ(triangles[0].points[0], (Point{32.5f, 17.5f}));
  EXPECT_EQ(triangles[0].points[1], (Point{32.5f, 52.5f}));
  EXPECT_EQ(triangles[0].points[2], (Point{67.5f, 35}));
  EXPECT_EQ(triangles[0].color, rgba(15, 15, 15));
  EXPECT_EQ(stopped.calls[1].color, shadeColor(rgba(40, 200, 30), 28));

  button.playing = true;
  button.press(inside);
  RecordingCanvas playing;
  button.draw(playing);
  EXPECT_TRUE(playing.ofKind(CallKind::FillTriangle).empty());
  EXPECT_EQ(playing.calls[1].color, shadeColor(rgba(70, 215, 70), -32));
  const auto bars = playing.ofKind(CallKind::FillRect);
  ASSERT_EQ(bars.size(), 2u);  // a pressed face has no highlight line
  EXPECT_EQ(bars[0].rect, (Rect{32.5f, 17.5f, 35.0f / 3, 35}));
  // Each bar is a third of the symbol wide. The second one is placed from the right, so it ends at
  // 67.5, where the triangle's tip was.
  EXPECT_FLOAT_EQ(bars[1].rect.x, 32.5f + 35 - 35.0f / 3);
}

TEST_F(ButtonDrawing, CheckBoxDrawsItsBoxTickAndLabel) {
  CheckBox box("Cue-Load");
  box.rect = {0, 0, 236, 28};
  RecordingCanvas unchecked;
  box.draw(unchecked);
  auto shapes = unchecked.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 2u);
  // The box is 22 square and centred in the height of 28, hence y = 3. The label starts 8 units to
  // its right, and its 16-unit line is centred the same way at y = 6.
  EXPECT_EQ(shapes[0].rect, (Rect{0, 3, 22, 22}));
  EXPECT_EQ(shapes[1].color, darkPalette.inputBackground);
  const auto texts = unchecked.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].points[0], (Point{30, 6}));
  EXPECT_FLOAT_EQ(texts[0].maxWidth, 236 - 30);
  EXPECT_EQ(texts[0].color, darkPalette.text);

  box.checked = true;
  RecordingCanvas checked;
  box.draw(checked);
  shapes = checked.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 3u);
  // The tick is the box inset by 5 on each side: 22 - 10 = 12. It is painted last, over the box's
  // background.
  EXPECT_EQ(shapes[2].rect, (Rect{5, 8, 12, 12}));
  EXPECT_EQ(shapes[2].color, rgba(0, 190, 90));
  EXPECT_EQ(shapes[2].bottom, rgba(0, 150, 70));
}

TEST_F(ButtonDrawing, NothingWithoutArea) {
  TextButton button("Load");
  PlayButton play;
  CheckBox box("x");
  for (Widget* w : std::vector<Widget*>{&button, &play, &box}) {
    // The height stays at 30, so a width of zero alone must be enough to stop the drawing. The
    // calls go through Widget, as they would for a list of mixed widgets.
    w->rect = {10, 10, 0, 30};
    RecordingCanvas canvas;
    w->draw(canvas);
    EXPECT_TRUE(canvas.calls.empty());
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
