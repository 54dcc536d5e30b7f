/*
 * Drives a vertical fader, a horizontal slider and an integer stepper directly with pointer
 * positions, then reads their public fields. Input tests set a rect, press, perhaps drag, and
 * release, checking the value, the pressed state and the latches that a widget raises and its
 * caller clears. The fader reads time from a fake clock, so double-press timing needs no waiting.
 * Drawing tests paint into a recording canvas and check the recorded shapes, texts and colours by
 * position, so they also fix the order of painting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_clock.h"
#include "player_ui/sdl/toolkit/widgets/fader.h"
#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/slider.h"
#include "player_ui/sdl/toolkit/widgets/stepper.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using namespace std::chrono_literals;
using test::CallKind;
using test::DrawCall;
using test::FakeClock;
using test::RecordingCanvas;

// ---- Fader ----

// A fader 124 high has a cap of 24: its travel is the 100 units between y + 12 and y + 112.
TEST(Fader, TheKnobCentreFollowsThePointer) {
  FakeClock clock;
  Fader fader(clock.function());
  fader.rect = {5, 100, 56, 124};
  // A new fader starts at the top of its range.
  EXPECT_FLOAT_EQ(fader.value, 1.0f);
  struct Case {
    float y;
    float value;
  };
  // With the rect starting at 100 the travel runs from 112 (value 1) down to 212 (value 0), so 137
  // gives (212 - 137) / 100 = 0.75. Presses at 100 and 224 hit the fader beyond the travel and
  // clamp; 50 and 500 lie outside the rect and clamp too.
  const Case presses[] = {{112, 1},  {212, 0},  {162, 0.5f}, {137, 0.75f},
                          {100, 1},  {224, 0},  {50, 1},     {500, 0}};
  for (const Case& c : presses) {
    fader.press({30, c.y});
    EXPECT_FLOAT_EQ(fader.value, c.value) << c.y;
    EXPECT_TRUE(fader.pressed);
    fader.release({30, c.y});
    EXPECT_FALSE(fader.pressed);
    // Longer than the 400 ms double-press limit, so each case stays a single press.
    clock.advance(1s);
  }
  fader.press({30, 162});
  fader.drag({400, 187});  // wherever the pointer goes, only its height counts
  EXPECT_FLOAT_EQ(fader.value, 0.25f);
  fader.drag({30, -1000});
  EXPECT_FLOAT_EQ(fader.value, 1.0f);
}

TEST(Fader, AFaderNoHigherThanItsCapKeepsItsValue) {
  FakeClock clock;
  // With a cap of 24, a height of 24 leaves no travel and a height of 10 would leave less than
  // none, so no position can be turned into a value.
  for (const float h : {24.0f, 10.0f}) {
    Fader fader(clock.function());
    fader.rect = {0, 0, 56, h};
    // Neither the starting value nor an end of the range, so a jump to 0 or 1 would show.
    fader.setValue(0.3f);
    fader.press({10, 0});
    fader.drag({10, h});
    EXPECT_FLOAT_EQ(fader.value, 0.3f) << h;
  }
}

TEST(Fader, SetValueClampsAndSetsNoLatch) {
  FakeClock clock;
  Fader fader(clock.function());
  // Input and expected result. Only the first element names its type; the list's type is deduced
  // from it and the other pairs are converted.
  for (const auto& [in, out] : {std::pair{0.4f, 0.4f}, {1.5f, 1.0f}, {-2.0f, 0.0f}}) {
    fader.setValue(in);
    EXPECT_FLOAT_EQ(fader.value, out) << in;
  }
  EXPECT_FALSE(fader.doublePressed);
  // No press time is recorded either, so a real press straight after setValue cannot pair with it.
  EXPECT_FALSE(fader.lastPress);
}

// Each case is a run of presses with the time since the previous press; the view takes the latch
// after each one.
TEST(Fader, DoublePressesPairConsecutivePressesAtMost400msApart) {
  struct Case {
    std::string name;
    std::vector<std::chrono::milliseconds> gaps;  // before each press; the first is ignored
    // One entry per gap: the loop indexes both vectors with the same i.
    std::vector<bool> doublePressed;
  };
  // In the first case the presses fall at 0, 300, 600 and 900 ms. The second completes a pair and
  // uses it up, so the third starts afresh although it is only 300 ms later, and the fourth
  // completes the next pair. A press that comes too late is not lost: it becomes the first of a
  // new pair.
  const std::vector<Case> cases = {
      {"three presses 300 ms apart make one pair, a fourth the second",
       {0ms, 300ms, 300ms, 300ms},
       {false, true, false, true}},
      {"three quick presses make one pair", {0ms, 100ms, 100ms}, {false, true, false}},
      {"exactly 400 ms apart", {0ms, 400ms}, {false, true}},
      {"401 ms apart", {0ms, 401ms}, {false, false}},
      {"a late press starts the next pair", {0ms, 401ms, 300ms}, {false, false, true}},
      {"a single press", {0ms}, {false}},
  };
  for (const Case& c : cases) {
    // A fresh clock and fader for each case keep the last press of one from pairing with the first
    // of the next.
    FakeClock clock;
    Fader fader(clock.function());
    fader.rect = {0, 0, 56, 124};
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      clock.advance(c.gaps[i]);
      fader.press({10, 62});
      fader.release({10, 62});
      // Reads the latch and clears it in one step, as a view taking it would.
      EXPECT_EQ(std::exchange(fader.doublePressed, false), c.doublePressed[i])
          << c.name << ", press " << i;
    }
  }
}

TEST(Fader, AnUntakenDoublePressStaysOneLatch) {
  FakeClock clock;
  Fader fader(clock.function());
  fader.rect = {0, 0, 56, 124};
  // Presses fall at 0, 100, 200 and 300 ms and form two pairs. The second pair must leave the
  // raised latch up, not toggle it.
  for (int i = 0; i < 4; ++i) {
    fader.press({10, 62});
    fader.release({10, 62});
    clock.advance(100ms);
  }
  EXPECT_TRUE(fader.doublePressed);
  EXPECT_FALSE(fader.lastPress);  // the fourth press completed the second pair
}

// ---- Slider ----

// A slider 300 wide has a knob of 18: its travel is the 282 units between x + 9 and x + 291.
TEST(Slider, TheKnobCentreFollowsThePointer) {
  Slider slider;
  slider.rect = {0, 0, 300, 44};
  struct Case {
    float x;
    float value;
  };
  // At 79.5 the value is (79.5 - 9) / 282 = 0.25; positions beyond either end clamp.
  const Case cases[] = {{9, 0}, {291, 1}, {150, 0.5f}, {-40, 0}, {900, 1}, {79.5f, 0.25f}};
  for (const Case& c : cases) {
    slider.press({c.x, 500});  // the height does not matter once pressed
    EXPECT_FLOAT_EQ(slider.value, c.value) << c.x;
    EXPECT_TRUE(slider.pressed);
    slider.release({c.x, 20});
    EXPECT_FALSE(slider.pressed);
  }
}

// The latch reports movement made by the pointer: setValue leaves it alone, and a press or drag
// raises it only if the resulting value differs.
TEST(Slider, ChangedIsSetOnlyWhenTheValueMoves) {
  Slider slider;
  slider.rect = {0, 0, 300, 44};
  slider.setValue(0.5f);
  EXPECT_FALSE(slider.changed);
  slider.press({150, 20});  // onto the same value
  EXPECT_FALSE(slider.changed);
  slider.drag({9, 20});
  EXPECT_TRUE(slider.changed);
  slider.drag({9, 20});
  slider.drag({-50, 20});  // clamped to the same value
  EXPECT_TRUE(slider.changed);  // kept until taken
  // Cleared with the value still 0, so the next drag to 9 shows that an unchanged value does not
  // raise the latch again.
  slider.changed = false;
  slider.drag({9, 20});
  EXPECT_FALSE(slider.changed);
  slider.drag({291, 20});
  EXPECT_TRUE(slider.changed);
  slider.release({291, 20});

  slider.changed = false;
  slider.setValue(3);
  EXPECT_FLOAT_EQ(slider.value, 1);
  // This call really moves the value, from 1 to 0, so the check on the latch below is not met
  // merely by a value that stood still.
  slider.setValue(-3);
  EXPECT_FLOAT_EQ(slider.value, 0);
  EXPECT_FALSE(slider.changed);
}

TEST(Slider, ASliderNoWiderThanItsKnobKeepsItsValue) {
  Slider slider;
  // As wide as the knob, which leaves a travel of zero.
  slider.rect = {0, 0, 18, 44};
  slider.setValue(0.3f);
  slider.press({0, 10});
  slider.drag({18, 10});
  EXPECT_FLOAT_EQ(slider.value, 0.3f);
  EXPECT_FALSE(slider.changed);
}

// ---- Stepper ----

constexpr Rect stepperRect{0, 0, 130, 44};  // buttons 130 / 3 wide
// Minus covers x from 0 to about 43.3 and plus from about 86.7 to 130, so these three points lie
// well inside their zones.
constexpr Point minusPoint{10, 20};
constexpr Point middlePoint{65, 20};
constexpr Point plusPoint{120, 20};

TEST(Stepper, PartsAreTheTwoEndButtons) {
  Stepper stepper(1, 60, 5);
  stepper.rect = stepperRect;
  const float b = 130.0f / 3;
  struct Case {
    Point p;
    std::uint8_t part;
  };
  // Left and top edges belong to a part, right and bottom edges do not: nextafter gives the last
  // float below b, still on minus, while x = 130 and y = 44 are already outside.
  const Case cases[] = {
      {{0, 0}, Stepper::MinusPart},           {{std::nextafter(b, 0.0f), 43}, Stepper::MinusPart},
      {{b + 0.01f, 20}, Stepper::NoPart},      {{130 - b, 20}, Stepper::PlusPart},
      {{129.9f, 20}, Stepper::PlusPart},       {{130, 20}, Stepper::NoPart},
      {{10, 44}, Stepper::NoPart},             {{-1, 20}, Stepper::NoPart},
  };
  for (const Case& c : cases) EXPECT_EQ(stepper.partAt(c.p), c.part) << c.p.x << "," << c.p.y;

  // A third of 300 would be 100, but the height caps the width at 40, so minus ends at 40 and plus
  // begins at 260.
  Stepper square(0, 9, 0);
  square.rect = {0, 0, 300, 40};  // buttons at most square: 40 wide
  EXPECT_EQ(square.partAt({39, 10}), Stepper::MinusPart);
  EXPECT_EQ(square.partAt({41, 10}), Stepper::NoPart);
  EXPECT_EQ(square.partAt({260, 10}), Stepper::PlusPart);
}

TEST(Stepper, AStepNeedsPressAndReleaseOnTheSameButton) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::string name;
    std::int32_t min, max, value;
    Point pressAt, releaseAt;
    std::int32_t result;
    bool changed;
  };
  // The result is clamped after the step, and changed compares it with the old value: 100 steps
  // down to 99 and lands on 60, a change. With min 10 and max 5, the 7 ends at 5 because the
  // maximum is applied last. At the int32 limits a plain 32-bit step would overflow, which is
  // undefined in C++, so the value has to stay put.
  const std::vector<Case> cases = {
      {"minus", 1, 60, 5, minusPoint, minusPoint, 4, true},
      {"plus", 1, 60, 5, plusPoint, plusPoint, 6, true},
      {"plus at the maximum", 1, 60, 60, plusPoint, plusPoint, 60, false},
      {"minus at the minimum", 1, 60, 1, minusPoint, minusPoint, 1, false},
      {"pressed on minus, released on plus", 1, 60, 5, minusPoint, plusPoint, 5, false},
      {"pressed between the buttons", 1, 60, 5, middlePoint, minusPoint, 5, false},
      {"released between the buttons", 1, 60, 5, plusPoint, middlePoint, 5, false},
      {"released outside", 1, 60, 5, minusPoint, {10, 80}, 5, false},
      {"the maximum wins over a larger minimum", 10, 5, 7, plusPoint, plusPoint, 5, true},
      {"a value above the range comes back into it", 1, 60, 100, minusPoint, minusPoint, 60, true},
      {"no wrap at the top of the range", 0, most, most, plusPoint, plusPoint, most, false},
      {"no wrap at the bottom of the range", least, 0, least, minusPoint, minusPoint, least, false},
      {"negative values", -10, 10, -3, minusPoint, minusPoint, -4, true},
  };
  for (const Case& c : cases) {
    Stepper stepper(c.min, c.max, c.value);
    stepper.rect = stepperRect;
    stepper.press(c.pressAt);
    stepper.release(c.releaseAt);
    EXPECT_EQ(stepper.value, c.result) << c.name;
    EXPECT_EQ(stepper.changed, c.changed) << c.name;
    // Every release ends the press, even one outside the buttons, so no later release can complete
    // it.
    EXPECT_EQ(stepper.pressedPart, Stepper::NoPart) << c.name;
  }
}

TEST(Stepper, AnUntakenChangeStaysWhenTheNextStepChangesNothing) {
  Stepper stepper(1, 60, 59);
  stepper.rect = stepperRect;
  stepper.press(plusPoint);
  EXPECT_EQ(stepper.pressedPart, Stepper::PlusPart);
  stepper.release(plusPoint);
  // The first step went from 59 to 60 and raised the latch. This one is held at 60, and must not
  // overwrite the latch with false.
  stepper.press(plusPoint);
  stepper.release(plusPoint);
  EXPECT_EQ(stepper.value, 60);
  EXPECT_TRUE(stepper.changed);
}

class ValueControlDrawing : public ::testing::Test {
 protected:
  // Daylight is set outside the widgets and would outlive a test, so it is switched off after each
  // one; the expected colours come from the dark palette.
  void TearDown() override { setDaylight(false); }
};

TEST_F(ValueControlDrawing, StepperSignsGreyAtTheirLimitsAndTheValueIsCentred) {
  struct Case {
    std::int32_t value;
    Color minus, plus;
    std::string text;
  };
  const Case cases[] = {
      {5, darkPalette.text, darkPalette.text, "5"},
      {60, darkPalette.text, darkPalette.disabledText, "60"},
      {1, darkPalette.disabledText, darkPalette.text, "1"},
  };
  for (const Case& c : cases) {
    Stepper stepper(1, 60, c.value);
    stepper.rect = stepperRect;
    RecordingCanvas canvas;
    stepper.draw(canvas);
    // Texts are recorded as minus, plus, value; the indexes below and the back() further down
    // depend on that order.
    const auto texts = canvas.ofKind(CallKind::Text);
    ASSERT_EQ(texts.size(), 3u) << c.value;
    const float b = 130.0f / 3;
    EXPECT_EQ(texts[0].text, "-");
    EXPECT_EQ(texts[0].color, c.minus) << c.value;
    EXPECT_FLOAT_EQ(texts[0].points[0].x, (b - 8) / 2);
    EXPECT_FLOAT_EQ(texts[0].points[0].y, 14);
    EXPECT_EQ(texts[1].text, "+");
    EXPECT_EQ(texts[1].color, c.plus) << c.value;
    EXPECT_FLOAT_EQ(texts[1].points[0].x, 130 - b + (b - 8) / 2);
    EXPECT_EQ(texts[2].text, c.text);
    EXPECT_EQ(texts[2].color, darkPalette.text);
    const float width = 8.0f * static_cast<float>(c.text.size());
    // Text counts 8 units per character. For "60" that is 16, so it starts at 43.33 + (43.33 - 16)
    // / 2 = 57.
    EXPECT_FLOAT_EQ(texts[2].points[0].x, b + (130 - 2 * b - width) / 2);
  }

  Stepper negative(-5, 5, -3);
  negative.rect = stepperRect;
  RecordingCanvas canvas;
  negative.draw(canvas);
  EXPECT_EQ(canvas.ofKind(CallKind::Text).back().text, "-3");
}

TEST_F(ValueControlDrawing, StepperPanelAndPressedButton) {
  Stepper stepper(1, 60, 5);
  stepper.rect = stepperRect;
  stepper.press(plusPoint);
  RecordingCanvas canvas;
  stepper.draw(canvas);
  // Each part is a border followed by its fill, so the odd indexes hold the fill colours.
  const auto shapes = canvas.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 6u);  // panel border and fill, two faces of two shapes each
  EXPECT_EQ(shapes[1].color, darkPalette.inputBackground);
  EXPECT_EQ(shapes[3].color, shadeColor(darkPalette.buttonFace, 28));   // minus, up
  EXPECT_EQ(shapes[5].color, shadeColor(darkPalette.buttonFace, -32));  // plus, down
  EXPECT_EQ(shapes[4].rect.x, 130 - 130.0f / 3);
}

TEST_F(ValueControlDrawing, FaderWithoutMeterFillsUpToTheKnobCentre) {
  FakeClock clock;
  Fader fader(clock.function());
  fader.rect = {0, 0, 56, 264};
  fader.setValue(0.5f);
  RecordingCanvas canvas;
  fader.draw(canvas);
  const auto shapes = canvas.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 5u);  // groove border, groove, fill, knob border, knob face
  // The groove is centred: (56 - 14) / 2 = 21.
  EXPECT_EQ(shapes[0].rect, (Rect{21, 0, 14, 264}));
  EXPECT_FLOAT_EQ(shapes[2].rect.y, 132);  // the knob's centre: 12 + 0.5 * 240
  // From the knob's centre at 132 down to 262, which is 2 short of the groove's bottom.
  EXPECT_FLOAT_EQ(shapes[2].rect.h, 130);
  EXPECT_EQ(shapes[2].color, shadeColor(rgba(20, 130, 235), 40));
  // The cap's top is its centre less half its height: 132 - 12 = 120.
  EXPECT_EQ(shapes[3].rect, (Rect{0, 120, 56, 24}));
  EXPECT_EQ(alphaOf(shapes[4].color), 255);
  EXPECT_TRUE(canvas.ofKind(CallKind::FillRect).size() == 1);  // the grip alone
}

TEST_F(ValueControlDrawing, FaderWithMeterShowsItThroughTheKnob) {
  FakeClock clock;
  Fader fader(clock.function());
  fader.rect = {0, 0, 56, 154};
  fader.hasMeter = true;
  fader.meterLeft = 1;
  fader.meterRight = 0;
  fader.clip = true;
  fader.setValue(0);
  RecordingCanvas canvas;
  fader.draw(canvas);
  const float t = 0.45f * 56;
  const Rect groove{(56 - t) / 2, 0, t, 154};
  // The expected calls come from the same drawing helpers, so this test fixes the geometry, the
  // arguments and the order of track, meter and cap, not what the helpers paint.
  RecordingCanvas expected;
  drawFaderTrack(expected, groove, true, -1, 0);
  drawLevelMeter(expected, {groove.x + 3, 3, t - 6, 148}, 1, 0, true, true);
  // At value 0 the cap's centre sits at 154 - 12 = 142, so its top is at 130.
  drawFaderCap(expected, {(56 - 0.7f * 56) / 2, 130, 0.7f * 56, 24}, false, true, 170);
  // Must stop the test on a mismatch, since the loop indexes both lists.
  ASSERT_EQ(canvas.calls.size(), expected.calls.size());
  for (std::size_t i = 0; i < expected.calls.size(); ++i) {
    EXPECT_EQ(canvas.calls[i].rect, expected.calls[i].rect) << i;
    EXPECT_EQ(canvas.calls[i].color, expected.calls[i].color) << i;
  }
}

TEST_F(ValueControlDrawing, SliderKnobAndOptionalFill) {
  Slider slider;
  slider.rect = {0, 0, 300, 44};
  slider.setValue(0.5f);
  RecordingCanvas plain;
  slider.draw(plain);
  auto shapes = plain.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 4u);  // groove border and groove, knob border and face: no fill
  EXPECT_EQ(shapes[0].rect, (Rect{0, 15, 300, 14}));
  // The knob's centre is 9 + 0.5 * 282 = 150, and its left edge is 9 before that.
  EXPECT_EQ(shapes[2].rect, (Rect{141, 0, 18, 44}));
  const auto grip = plain.ofKind(CallKind::FillRect);
  ASSERT_EQ(grip.size(), 1u);
  EXPECT_FLOAT_EQ(grip[0].rect.w, 1);  // a vertical grip line

  // Setting a fill adds one shape between groove and knob, which moves the knob's shapes to
  // indexes 3 and 4.
  slider.fill = rgba(200, 100, 0);
  RecordingCanvas filled;
  slider.draw(filled);
  shapes = filled.ofKind(CallKind::FillRoundedRect);
  ASSERT_EQ(shapes.size(), 5u);
  EXPECT_EQ(shapes[2].rect, (Rect{2, 17, 148, 10}));  // up to the knob's centre at 150
  // Each channel is 40 lighter than the given fill.
  EXPECT_EQ(shapes[2].color, rgba(240, 140, 40));
}

}  // namespace
}  // namespace zel::player_ui::sdl
