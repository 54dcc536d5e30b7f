/*
 * Checks the drawing helpers by letting them draw on a canvas that records the calls, then
 * comparing order, rectangles, radii and colours with numbers worked out by hand, so no window is
 * involved. Calls are recorded in drawing order, so an index into them also names a layer: for
 * buttons, panels, tracks and caps the border comes first, then the face one unit further in, then
 * the details. Expected palette colours are taken from the dark table, which holds only while the
 * program-wide daylight flag is off; the background test turns it on and has to turn it off again
 * for the tests that follow.
 */
#include "player_ui/sdl/toolkit/draw/paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

constexpr Color amber = rgba(240, 200, 40);
constexpr Color green = rgba(60, 210, 80);
constexpr Color red = rgba(230, 50, 40);

void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  // Expected values such as 31/7 are rounded in float along another path than the drawing code
  // takes, so exact equality would be too strict. A shift of a whole or half unit still fails
  // clearly.
  constexpr float slack = 1e-4f;
  EXPECT_NEAR(actual.x, expected.x, slack) << what;
  EXPECT_NEAR(actual.y, expected.y, slack) << what;
  EXPECT_NEAR(actual.w, expected.w, slack) << what;
  EXPECT_NEAR(actual.h, expected.h, slack) << what;
}

TEST(Paint, ShadeColorClampsEachChannelAndKeepsAlpha) {
  struct Case {
    Color in;
    int delta;
    Color out;
  };
  // With delta 10 the channel 250 would become 260 and stops at 255, while 10 and 128 become 20
  // and 138. With delta -20 the channel 10 would become -10 and stops at 0. The deltas of 300 and
  // -300 exceed the whole range of a channel, so each colour channel must be limited after the
  // addition, and the alpha must not take part.
  const Case cases[] = {
      {rgba(250, 10, 128, 77), 10, rgba(255, 20, 138, 77)},
      {rgba(250, 10, 128, 77), -20, rgba(230, 0, 108, 77)},
      {rgba(1, 2, 3, 4), 0, rgba(1, 2, 3, 4)},
      {rgba(0, 0, 0, 255), 300, rgba(255, 255, 255, 255)},
      {rgba(255, 255, 255, 0), -300, rgba(0, 0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(shadeColor(c.in, c.delta), c.out) << c.delta;
}

TEST(Paint, LevelToMeterShowsTheTopFortyDecibels) {
  struct Case {
    float level;
    float meter;
  };
  // The meter value is (20 * log10(level) + 40) / 40, limited to 0..1. Level 0.1 is -20 dB and
  // gives 20/40 = 0.5; 0.01 is -40 dB and gives 0; 0.001 is -60 dB, would give -0.5 and is raised
  // to 0. Zero, negative levels and NaN have no usable logarithm and must come out as 0, because
  // the result decides how many segments are lit.
  const Case cases[] = {
      {1.0f, 1.0f},   {0.1f, 0.5f},   {0.01f, 0.0f}, {2.0f, 1.0f},
      {0.0f, 0.0f},   {-0.5f, 0.0f},  {0.001f, 0.0f},
      {0.5f, (20 * std::log10(0.5f) + 40) / 40},  // about 0.85
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(levelToMeter(c.level), c.meter, 1e-6f) << c.level;
}

TEST(Paint, NothingIsDrawnWithoutArea) {
  // Each helper has its own signature, so a lambda fixes the remaining arguments and leaves just
  // canvas and rectangle. The fixed values ask for visible output, such as a lit lamp and full
  // meter levels, so that an empty recording can be put down to the rectangle alone.
  const std::vector<std::pair<std::string, std::function<void(Canvas&, const Rect&)>>> helpers = {
      {"background", [](Canvas& c, const Rect& r) { drawBackground(c, r); }},
      {"button face", [](Canvas& c, const Rect& r) { drawButtonFace(c, r, 0xFF808080, false, 8); }},
      {"panel", [](Canvas& c, const Rect& r) { drawPanel(c, r, 0xFF808080, 5); }},
      {"lamp", [](Canvas& c, const Rect& r) { drawLamp(c, r, true); }},
      {"check mark", [](Canvas& c, const Rect& r) { drawCheckMark(c, r, 0xFFFFFFFF); }},
      {"clear filter", [](Canvas& c, const Rect& r) { drawClearFilterIcon(c, r, 0xFFFFFFFF); }},
      {"two bars", [](Canvas& c, const Rect& r) { drawTwoBarsIcon(c, r, true, 0xFFFFFFFF); }},
      {"meter", [](Canvas& c, const Rect& r) { drawLevelMeter(c, r, 1, 1, true, true); }},
      {"groove", [](Canvas& c, const Rect& r) { drawFaderTrack(c, r, true, 0.5f, 0xFF0000FF); }},
      {"knob", [](Canvas& c, const Rect& r) { drawFaderCap(c, r, false, true, 255); }},
  };
  // No width, no height and a negative width. The last one matters because halving or insetting a
  // negative side would otherwise yield negative radii and sizes.
  for (const Rect& r : {Rect{5, 5, 0, 10}, Rect{5, 5, 10, 0}, Rect{5, 5, -4, 10}}) {
    for (const auto& [name, draw] : helpers) {
      RecordingCanvas canvas;
      draw(canvas, r);
      EXPECT_TRUE(canvas.calls.empty()) << name << " " << r.w << "x" << r.h;
    }
  }
  // A line from a point to itself has length 0, so there is no direction to derive its sides from;
  // dividing by that length would give NaN corners. The width of 5 does not turn it into a dot.
  RecordingCanvas canvas;
  drawThickLine(canvas, {3, 4}, {3, 4}, 5, 0xFFFFFFFF);
  EXPECT_TRUE(canvas.calls.empty());
}

TEST(Paint, BackgroundIsAGradientWithTheSameLineTextureEveryFrame) {
  const Rect r{10, 20, 300, 100};
  RecordingCanvas first;
  drawBackground(first, r);
  ASSERT_FALSE(first.calls.empty());
  EXPECT_EQ(first.calls[0].kind, CallKind::FillRoundedRect);
  expectRect(first.calls[0].rect, r, "gradient");
  EXPECT_EQ(first.calls[0].radius, 0);
  EXPECT_EQ(first.calls[0].color, darkPalette.backgroundTop);
  EXPECT_EQ(first.calls[0].bottom, darkPalette.backgroundBottom);

  const auto lines = first.ofKind(CallKind::FillRect);
  // A line starts at every third unit as long as its start lies inside the height: offsets 0, 3,
  // ... 99 make 34 lines, and the last covers 119 to 120, ending exactly on the lower edge.
  ASSERT_EQ(lines.size(), 34u);  // ceiling(100 / 3)
  std::set<int> alphas;
  std::set<Color> shades;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    expectRect(lines[i].rect, {10, 20 + 3.0f * static_cast<float>(i), 300, 1}, "line");
    alphas.insert(alphaOf(lines[i].color));
    // The mask removes the alpha byte, leaving black or white as the tint. Strength is checked
    // separately through the alphas, whose greatest value is the last element of the ordered set.
    shades.insert(lines[i].color & 0x00FFFFFF);
  }
  EXPECT_LE(*alphas.rbegin(), 8);
  EXPECT_GT(alphas.size(), 3u);  // a texture, not one flat tint
  EXPECT_EQ(shades, (std::set<Color>{0x000000, 0xFFFFFF}));

  setDaylight(true);
  RecordingCanvas daylight;
  drawBackground(daylight, r);
  // The flag goes back before the next ASSERT, which would leave the test on failure and hand the
  // daylight theme to later tests.
  setDaylight(false);
  const auto dayLines = daylight.ofKind(CallKind::FillRect);
  ASSERT_EQ(dayLines.size(), lines.size());
  // The texture must be repeatable and independent of the theme: a pattern that changed from one
  // drawing to the next would flicker on screen.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(dayLines[i].color, lines[i].color) << i;

  RecordingCanvas shorter;
  // With a height of 99 the offsets end at 96. A line at 99 would begin on the lower edge, outside
  // the rectangle, so there are 33 and not 34.
  drawBackground(shorter, {0, 0, 50, 99});
  EXPECT_EQ(shorter.ofKind(CallKind::FillRect).size(), 33u);
}

TEST(Paint, ButtonFaceShadesUpAndDownAndHighlightsOnlyWideUpFaces) {
  const Color face = rgba(100, 100, 100);
  RecordingCanvas up;
  drawButtonFace(up, {0, 0, 60, 30}, face, false, 8);
  ASSERT_EQ(up.calls.size(), 3u);
  EXPECT_EQ(up.calls[0].color, darkPalette.controlBorder);
  EXPECT_EQ(up.calls[0].bottom, darkPalette.controlBorder);
  EXPECT_EQ(up.calls[0].radius, 8);
  expectRect(up.calls[1].rect, {1, 1, 58, 28}, "inner");
  EXPECT_EQ(up.calls[1].radius, 7);
  // The raised face runs from face + 28 at the top to face - 18 at the bottom: 100 becomes 128 and
  // 82.
  EXPECT_EQ(up.calls[1].color, rgba(128, 128, 128));
  EXPECT_EQ(up.calls[1].bottom, rgba(82, 82, 82));
  EXPECT_EQ(up.calls[2].kind, CallKind::FillRect);
  // The highlight leaves out the full outer radius at both ends of the inner face so that it stays
  // clear of the rounded corners: x = 1 + 8 = 9 and width = 58 - 2 * 8 = 42.
  expectRect(up.calls[2].rect, {9, 2, 42, 1}, "highlight");
  EXPECT_EQ(up.calls[2].color, rgba(255, 255, 255, 60));

  RecordingCanvas down;
  drawButtonFace(down, {0, 0, 60, 30}, face, true, 8);
  ASSERT_EQ(down.calls.size(), 2u);
  // A pressed face turns the gradient round, darker at the top (100 - 32) than at the bottom (100
  // - 10), and has no highlight, hence two calls.
  EXPECT_EQ(down.calls[1].color, rgba(68, 68, 68));
  EXPECT_EQ(down.calls[1].bottom, rgba(90, 90, 90));

  RecordingCanvas justTooNarrow;  // inner width exactly twice the radius
  // Width 18 leaves an inner width of 16, and 16 - 2 * 8 = 0 leaves no room for the highlight. One
  // unit more gives a highlight 1 wide, so the pair pins the limit from both sides.
  drawButtonFace(justTooNarrow, {0, 0, 2 * 8 + 2, 30}, face, false, 8);
  EXPECT_TRUE(justTooNarrow.ofKind(CallKind::FillRect).empty());
  RecordingCanvas wideEnough;
  drawButtonFace(wideEnough, {0, 0, 2 * 8 + 3, 30}, face, false, 8);
  EXPECT_EQ(wideEnough.ofKind(CallKind::FillRect).size(), 1u);

  RecordingCanvas smallRadius;
  // The one-unit inset exceeds what is there: the radius would be 0.5 - 1 and the sides 1.5 - 2,
  // all negative. They must be held at 0 instead of reaching the canvas.
  drawButtonFace(smallRadius, {0, 0, 1.5f, 1.5f}, face, false, 0.5f);
  ASSERT_GE(smallRadius.calls.size(), 2u);
  EXPECT_EQ(smallRadius.calls[1].radius, 0);
  expectRect(smallRadius.calls[1].rect, {1, 1, 0, 0}, "inner of a tiny face");
}

TEST(Paint, PanelIsABorderAndAFlatFill) {
  RecordingCanvas canvas;
  drawPanel(canvas, {10, 10, 40, 20}, rgba(1, 2, 3), 5);
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[0].color, darkPalette.panelBorder);
  expectRect(canvas.calls[0].rect, {10, 10, 40, 20}, "border");
  EXPECT_EQ(canvas.calls[1].color, rgba(1, 2, 3));
  // Equal top and bottom colours make the gradient call a flat fill. The inner radius is one less
  // than the border's 5, matching the inset, so the border keeps its thickness round the corners.
  EXPECT_EQ(canvas.calls[1].bottom, rgba(1, 2, 3));
  EXPECT_EQ(canvas.calls[1].radius, 4);
  expectRect(canvas.calls[1].rect, {11, 11, 38, 18}, "fill");
}

TEST(Paint, LampSitsInTheLargestCentredSquareAndGlowsWhenLit) {
  RecordingCanvas on;
  drawLamp(on, {0, 0, 100, 40}, true);
  ASSERT_EQ(on.calls.size(), 2u);
  // The square has the smaller side, 40, and is centred along the longer one: (100 - 40) / 2 = 30.
  // The glow fills it, and the lamp is inset by a fifth of it, 8 on each side, leaving 24.
  expectRect(on.calls[0].rect, {30, 0, 40, 40}, "glow");
  EXPECT_EQ(on.calls[0].radius, 20);
  EXPECT_EQ(on.calls[0].color, rgba(255, 190, 0, 80));
  expectRect(on.calls[1].rect, {38, 8, 24, 24}, "lit lamp");
  EXPECT_FLOAT_EQ(on.calls[1].radius, 12);
  EXPECT_EQ(on.calls[1].color, rgba(255, 225, 120));
  EXPECT_EQ(on.calls[1].bottom, rgba(255, 170, 0));

  RecordingCanvas off;
  drawLamp(off, {0, 0, 40, 100}, false);
  // Unlit there is no glow layer, so the lamp itself is call 0. In the tall rectangle the centring
  // moves to y: 30 + 8 = 38.
  ASSERT_EQ(off.calls.size(), 1u);
  expectRect(off.calls[0].rect, {8, 38, 24, 24}, "dark lamp");
  EXPECT_EQ(off.calls[0].color, rgba(85, 60, 15));
  EXPECT_EQ(off.calls[0].bottom, rgba(60, 40, 10));
}

TEST(Paint, ThickLineIsTwoTrianglesAroundTheLine) {
  RecordingCanvas canvas;
  drawThickLine(canvas, {0, 0}, {10, 0}, 4, rgba(9, 9, 9));
  const auto triangles = canvas.ofKind(CallKind::FillTriangle);
  ASSERT_EQ(triangles.size(), 2u);
  // For a line along x the normal points along y, and half the width of 4 puts the corners at y =
  // 2 and y = -2. The triangles share the diagonal from (0, 2) to (10, -2), so together they cover
  // the rectangle without gap or overlap. The comparison goes point by point, so the corner order
  // is fixed too.
  const Point first[3] = {{0, 2}, {0, -2}, {10, -2}};
  const Point second[3] = {{0, 2}, {10, -2}, {10, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(triangles[0].points[i], first[i]) << i;
    EXPECT_EQ(triangles[1].points[i], second[i]) << i;
  }
  EXPECT_EQ(triangles[0].color, rgba(9, 9, 9));

  RecordingCanvas diagonal;
  drawThickLine(diagonal, {0, 0}, {3, 4}, 10, 0xFFFFFFFF);
  const auto corners = diagonal.ofKind(CallKind::FillTriangle);
  ASSERT_EQ(corners.size(), 2u);
  // The normal is (-4, 3) / 5 * 5: the corners stand half the width off the line.
  EXPECT_NEAR(corners[0].points[0].x, -4, 1e-5);
  EXPECT_NEAR(corners[0].points[0].y, 3, 1e-5);
  // The last corner is the end point plus the normal: (3 - 4, 4 + 3) = (-1, 7).
  EXPECT_NEAR(corners[1].points[2].x, -1, 1e-5);
  EXPECT_NEAR(corners[1].points[2].y, 7, 1e-5);
}

TEST(Paint, IconsAndCheckMarkKeepToTheirSquare) {
  const Rect square{20, 30, 26, 26};
  RecordingCanvas mark;
  drawCheckMark(mark, square, rgba(1, 1, 1));
  // Two strokes of two triangles each, as a thick line produces them.
  EXPECT_EQ(mark.ofKind(CallKind::FillTriangle).size(), 4u);

  RecordingCanvas funnel;
  drawClearFilterIcon(funnel, square, rgba(2, 2, 2));
  EXPECT_EQ(funnel.ofKind(CallKind::FillTriangle).size(), 5u);  // the funnel and two lines
  const auto stem = funnel.ofKind(CallKind::FillRect);
  ASSERT_EQ(stem.size(), 1u);
  // The stem is placed by fractions of the side, so it scales with the icon: with side 26 it
  // starts at about (28.06, 41.7) and is 3.12 by 10.92.
  expectRect(stem[0].rect, {20 + 0.31f * 26, 30 + 0.45f * 26, 0.12f * 26, 0.42f * 26}, "stem");
  for (const DrawCall& call : funnel.painted())
    EXPECT_TRUE(test::within(test::boundsOf(call), square)) << static_cast<int>(call.kind);

  RecordingCanvas sideBySide;
  drawTwoBarsIcon(sideBySide, {0, 0, 100, 50}, true, rgba(3, 3, 3));
  ASSERT_EQ(sideBySide.calls.size(), 2u);
  // Along the direction in which the bars are arranged, margin, bar, gap, bar and margin take 12,
  // 32, 12, 32 and 12 percent. Of 100 that puts the bars at 12 and 56; stacked in a height of 50
  // it gives 6 and 28 with bars 16 high. Across it the bars use the full side.
  expectRect(sideBySide.calls[0].rect, {12, 0, 32, 50}, "left bar");
  expectRect(sideBySide.calls[1].rect, {56, 0, 32, 50}, "right bar");
  EXPECT_EQ(sideBySide.calls[0].radius, 2);
  RecordingCanvas stacked;
  drawTwoBarsIcon(stacked, {0, 0, 100, 50}, false, rgba(3, 3, 3));
  ASSERT_EQ(stacked.calls.size(), 2u);
  expectRect(stacked.calls[0].rect, {0, 6, 100, 16}, "upper bar");
  expectRect(stacked.calls[1].rect, {0, 28, 100, 16}, "lower bar");
}

// A vertical meter 40 long and 20 broad: a clip lamp of 8, seven segments of pitch 31/7 per
// channel, segment 0 at the bottom.
TEST(Paint, VerticalMeterSegmentsColoursAndClipLamp) {
  RecordingCanvas full;
  drawLevelMeter(full, {100, 200, 20, 40}, 1.0f, 1.0f, true, false);
  const auto fills = full.ofKind(CallKind::FillRect);
  // Unlit segments are drawn as well, so the count does not depend on the levels: 2 * 7 segments
  // plus the lamp, which comes last.
  ASSERT_EQ(fills.size(), 15u);
  const float pitch = 31.0f / 7;
  // One unit of each pitch is the gap to the next segment. The 31 is the length of 40 less the
  // lamp of 8 and one unit between. Across, the two channels also have one unit between them: (20
  // - 1) / 2 = 9.5 each, the second starting at 10.5.
  const float segment = pitch - 1;
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 7; ++j) {
      const DrawCall& call = fills[static_cast<std::size_t>(k * 7 + j)];
      const std::string what = "channel " + std::to_string(k) + " segment " + std::to_string(j);
      expectRect(call.rect,
                 {100 + k * 10.5f, 240 - static_cast<float>(j) * pitch - segment, 9.5f, segment},
                 what);
      EXPECT_EQ(call.color, j >= 5 ? amber : green) << what;
    }
  }
  expectRect(fills[14].rect, {100, 200, 20, 8}, "clip lamp");
  // The lamp follows the clip argument and not the level: full level without clipping leaves it
  // dark here, and the quieter meter below has it lit.
  EXPECT_EQ(fills[14].color, rgba(70, 18, 16));

  RecordingCanvas half;  // 0.1 is -20 dBFS, half way up
  drawLevelMeter(half, {100, 200, 20, 40}, 0.1f, 0.0f, true, true);
  const auto halfFills = half.ofKind(CallKind::FillRect);
  ASSERT_EQ(halfFills.size(), 15u);
  for (int j = 0; j < 7; ++j) {
    const Color lit = j >= 5 ? amber : green;
    // Half of seven segments is 3.5, and a segment that is partly reached counts as lit, so 0 to 3
    // are lit. The others keep their hue 150 darker with each channel stopping at 0: amber becomes
    // (90, 50, 0) and green (0, 60, 0).
    EXPECT_EQ(halfFills[static_cast<std::size_t>(j)].color, j <= 3 ? lit : shadeColor(lit, -150))
        << "left " << j;
    EXPECT_EQ(halfFills[static_cast<std::size_t>(7 + j)].color, shadeColor(lit, -150))
        << "right " << j;
  }
  EXPECT_EQ(halfFills[14].color, rgba(255, 40, 30));
}

// A horizontal meter 100 long and 14 broad: a lamp of 6 at the right end and 23 segments of pitch
// 93/23 from the left; the last one is red.
TEST(Paint, HorizontalMeterRunsFromTheLeftWithTheLampAtTheEnd) {
  RecordingCanvas canvas;
  drawLevelMeter(canvas, {0, 0, 100, 14}, 1.0f, 1.0f, false, true);
  const auto fills = canvas.ofKind(CallKind::FillRect);
  ASSERT_EQ(fills.size(), 47u);
  const float pitch = 93.0f / 23;
  for (int j = 0; j < 23; ++j) {
    // Colour goes with the place in the scale and not with a fixed index: amber starts at 17/23,
    // about 0.74, here and at 5/7, about 0.71, in the vertical meter. Seven segments are too
    // coarse to show red, as the last one starts at 6/7, about 0.86, against 22/23, about 0.96.
    const Color expected = j >= 22 ? red : j >= 17 ? amber : green;
    EXPECT_EQ(fills[static_cast<std::size_t>(j)].color, expected) << j;
    expectRect(fills[static_cast<std::size_t>(23 + j)].rect,
               {static_cast<float>(j) * pitch, 7.5f, pitch - 1, 6.5f}, "right channel");
  }
  expectRect(fills[0].rect, {0, 0, pitch - 1, 6.5f}, "first segment");
  expectRect(fills[46].rect, {94, 0, 6, 14}, "clip lamp");
  EXPECT_EQ(fills[46].color, rgba(255, 40, 30));
}

TEST(Paint, MetersOfAnySizeStayInsideTheirRectangle) {
  // Several of these are too small for a lamp, gaps and segments at their usual sizes, down to 1
  // by 1. Each is drawn in both directions, so long thin ones are also tried across their length.
  const Rect rects[] = {{0, 0, 20, 40}, {3, 7, 8, 300}, {0, 0, 300, 14}, {5, 5, 2, 2},
                        {0, 0, 3, 30},  {0, 0, 30, 3},  {1, 1, 1, 1},  {0, 0, 20, 1.2f},
                        {0, 0, 1.2f, 20}};
  for (const Rect& r : rects) {
    for (const bool vertical : {true, false}) {
      RecordingCanvas canvas;
      drawLevelMeter(canvas, r, 0.7f, 1.5f, vertical, true);
      // Without this a meter that drew nothing would pass the loop below unchecked.
      EXPECT_FALSE(canvas.painted().empty());
      for (const DrawCall& call : canvas.painted())
        EXPECT_TRUE(test::within(call.rect, r))
            << r.w << "x" << r.h << (vertical ? " vertical" : " horizontal") << " at "
            << call.rect.x << "," << call.rect.y << " " << call.rect.w << "x" << call.rect.h;
    }
  }
}

TEST(Paint, FaderTrackFillsFromTheBottomOrFromTheLeft) {
  const Color fill = rgba(100, 100, 100);
  RecordingCanvas grooveOnly;
  // A negative value means a track without a fill, leaving border and groove. That differs from 0,
  // which still makes a third call with an empty fill.
  drawFaderTrack(grooveOnly, {0, 0, 20, 100}, true, -1, fill);
  ASSERT_EQ(grooveOnly.calls.size(), 2u);
  EXPECT_EQ(grooveOnly.calls[0].radius, 10);
  EXPECT_EQ(grooveOnly.calls[0].color, darkPalette.controlBorder);
  expectRect(grooveOnly.calls[1].rect, {1, 1, 18, 98}, "groove");
  EXPECT_EQ(grooveOnly.calls[1].radius, 9);
  EXPECT_EQ(grooveOnly.calls[1].color, darkPalette.trackTop);
  EXPECT_EQ(grooveOnly.calls[1].bottom, darkPalette.trackBottom);

  struct Case {
    bool vertical;
    Rect rect;
    float value;
    Rect filled;
  };
  // The fill area lies two units inside the track, 16 by 96 here. Vertically it grows up from the
  // lower edge at 98: 0.5 * 96 = 48, so y = 50. Horizontally it grows from the left: 0.25 * 96 =
  // 24. A value of 3 is limited to 1 and fills 96, not more.
  const Case cases[] = {
      {true, {0, 0, 20, 100}, 0.5f, {2, 50, 16, 48}},
      {true, {0, 0, 20, 100}, 0.0f, {2, 98, 16, 0}},
      {true, {0, 0, 20, 100}, 3.0f, {2, 2, 16, 96}},
      {false, {0, 0, 100, 20}, 0.25f, {2, 2, 24, 16}},
      {false, {10, 10, 100, 20}, 1.0f, {12, 12, 96, 16}},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    drawFaderTrack(canvas, c.rect, c.vertical, c.value, fill);
    ASSERT_EQ(canvas.calls.size(), 3u) << c.value;
    const DrawCall& filled = canvas.calls[2];
    expectRect(filled.rect, c.filled, "fill at " + std::to_string(c.value));
    // The ends are rounded by half the smaller side of the filled part itself, so a short fill
    // gets a smaller radius, and an empty one gets 0.
    EXPECT_FLOAT_EQ(filled.radius, std::min(c.filled.w, c.filled.h) / 2);
    EXPECT_EQ(filled.color, rgba(140, 140, 140));
    EXPECT_EQ(filled.bottom, rgba(60, 60, 60));
  }
}

TEST(Paint, FaderCapOpacityAndGripDirection) {
  RecordingCanvas seeThrough;
  drawFaderCap(seeThrough, {0, 0, 40, 24}, false, true, 170);
  ASSERT_EQ(seeThrough.calls.size(), 3u);
  EXPECT_EQ(seeThrough.calls[0].radius, 4);
  // The opacity replaces the alpha byte of the opaque palette colour: the mask keeps the three
  // colour bytes, and 170 goes into the top byte.
  EXPECT_EQ(seeThrough.calls[0].color, (darkPalette.controlBorder & 0xFFFFFF) | 170u << 24);
  EXPECT_EQ(seeThrough.calls[1].color, rgba(228, 229, 233, 170));
  EXPECT_EQ(seeThrough.calls[1].bottom, rgba(116, 118, 124, 170));
  EXPECT_EQ(seeThrough.calls[1].radius, 3);
  // The grip is one unit thick, centred, and ends 4 units from the edges: y = (24 - 1) / 2 = 11.5
  // and width 40 - 2 * 4 = 32. The other direction below swaps the axes: x = (18 - 1) / 2 = 8.5
  // and height 44 - 8 = 36.
  expectRect(seeThrough.calls[2].rect, {4, 11.5f, 32, 1}, "horizontal grip");
  EXPECT_EQ(seeThrough.calls[2].color, rgba(40, 42, 46, 230));

  RecordingCanvas pressed;
  drawFaderCap(pressed, {0, 0, 18, 44}, true, false, 255);
  ASSERT_EQ(pressed.calls.size(), 3u);
  EXPECT_EQ(pressed.calls[0].color, darkPalette.controlBorder);
  EXPECT_EQ(pressed.calls[1].color, rgba(250, 250, 252));
  EXPECT_EQ(pressed.calls[1].bottom, rgba(150, 152, 158));
  expectRect(pressed.calls[2].rect, {8.5f, 4, 1, 36}, "vertical grip");

  RecordingCanvas invisible;
  drawFaderCap(invisible, {0, 0, 40, 24}, false, true, 0);
  // An opacity of 0 still produces all three calls, with the alpha of border and face at 0; the
  // calls are not skipped.
  EXPECT_EQ(alphaOf(invisible.calls[0].color), 0);
  EXPECT_EQ(alphaOf(invisible.calls[1].color), 0);
  EXPECT_EQ(alphaOf(invisible.calls[2].color), 230);  // the grip whatever the opacity
}

TEST(Paint, TextCenteredInARectangle) {
  RecordingCanvas canvas;
  drawTextCentered(canvas, {10, 20, 100, 40}, "abcd", rgba(5, 5, 5));
  const auto texts = canvas.ofKind(CallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  // The recording canvas measures "abcd" as 32 wide with a line height of 16, so half the spare
  // room on each axis puts the text at (44, 32).
  EXPECT_EQ(texts[0].points[0], (Point{10 + (100 - 32) / 2.0f, 20 + (40 - 16) / 2.0f}));
  EXPECT_EQ(texts[0].text, "abcd");
  EXPECT_EQ(texts[0].color, rgba(5, 5, 5));
}

}  // namespace
}  // namespace zel::player_ui::sdl
