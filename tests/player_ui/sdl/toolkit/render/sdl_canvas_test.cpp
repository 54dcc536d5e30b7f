// The SDL canvas on a real window with the software renderer: pixels read back after drawing.

#include "player_ui/sdl/toolkit/render/sdl_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/font_window_test.h"

namespace zel::player_ui::sdl {
namespace {

// Draws through a canvas onto a window's renderer and judges the result from the pixels read back,
// in physical pixels, while the shapes are given in logical units. A test makes a canvas for a
// density, draws, and then compares single pixels, the bounding box of what was drawn, or the
// whole window against the background. Drawings stay on the renderer until it is cleared, so tests
// that draw several visible pictures clear between them. The logo tests also count the textures in
// the cache that the canvas draws from.
constexpr Color kRed = rgba(255, 0, 0);
constexpr Color kBlue = rgba(0, 0, 255);
constexpr Color kWhite = rgba(255, 255, 255);

class SdlCanvasTest : public test::FontWindowTest {
 protected:
  // The summed difference from the background over the area, all three colours.
  long difference(SDL_Rect area) {
    // Adds the raw channel values without subtracting the background, so the sum stands for a
    // difference only while the background is black.
    long sum = 0;
    for (const Color c : pixels(area)) sum += redOf(c) + greenOf(c) + blueOf(c);
    return sum;
  }

};

TEST_F(SdlCanvasTest, FillRectCoversTheScaledPixels) {
  struct Case {
    float scale;
    Rect rect;
    SDL_Rect expected;  // physical pixels
  };
  // Every product is a whole number, so rounding plays no part: at scale 1.5 the rect {10, 20, 4,
  // 6} becomes {15, 30, 6, 9}.
  const std::vector<Case> cases{
      {1, {10, 10, 5, 5}, {10, 10, 5, 5}},
      {2, {10, 10, 5, 5}, {20, 20, 10, 10}},
      {1.5f, {10, 20, 4, 6}, {15, 30, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    clear();
    canvas(c.scale).fillRect(c.rect, kRed);
    EXPECT_EQ(inkBox().x, c.expected.x);
    EXPECT_EQ(inkBox().y, c.expected.y);
    EXPECT_EQ(inkBox().w, c.expected.w);
    EXPECT_EQ(inkBox().h, c.expected.h);
    // The box alone would also fit an outline or a fill with holes, so each pixel inside it is
    // checked too.
    for (const Color p : pixels(c.expected)) EXPECT_EQ(test::rgbOf(p), test::rgbOf(kRed));
  }
}

TEST_F(SdlCanvasTest, FillRectBlendsByAlphaAndSkipsEmptyRects) {
  // White at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance leaves room for the
  // renderer's rounding.
  canvas(1).fillRect({0, 0, 20, 20}, rgba(255, 255, 255, 128));
  EXPECT_NEAR(redOf(pixel(5, 5)), 128, 2);

  clear();
  // Zero width, negative height and zero alpha are drawn one after another before a single check,
  // so a mark left by any of them fails it.
  SdlCanvas c = canvas(1);
  c.fillRect({10, 10, 0, 20}, kRed);
  c.fillRect({10, 10, 20, -3}, kRed);
  c.fillRect({10, 10, 20, 20}, rgba(255, 0, 0, 0));
  EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
}

TEST_F(SdlCanvasTest, FillTriangleAtDensityOneAndTwo) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    clear();
    canvas(scale).fillTriangle({10, 10}, {60, 10}, {10, 60}, kBlue);
    // Takes logical coordinates, so the same points serve both densities: (55, 12) reads pixel
    // (110, 24) at scale 2.
    const auto at = [&](float x, float y) {
      return test::rgbOf(pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)));
    };
    // The slanted edge runs along x + y = 70. (55, 12) adds up to 67 and lies just inside near a
    // sharp corner, while (45, 45) adds up to 90 and lies beyond the edge, though still within the
    // triangle's bounding box.
    EXPECT_EQ(at(20, 20), test::rgbOf(kBlue));
    EXPECT_EQ(at(55, 12), test::rgbOf(kBlue));
    EXPECT_EQ(at(12, 55), test::rgbOf(kBlue));
    EXPECT_EQ(at(45, 45), test::rgbOf(kBackground));
    EXPECT_EQ(at(5, 20), test::rgbOf(kBackground));
    EXPECT_EQ(at(20, 5), test::rgbOf(kBackground));
  }
}

TEST_F(SdlCanvasTest, RoundedRectGradientFollowsOnlyTheHeight) {
  // Red at the top to blue at the bottom over 200 pixels, with and without rounded corners.
  for (const float radius : {0.0f, 12.0f}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    clear();
    canvas(1).fillRoundedRect({20, 20, 80, 200}, radius, kRed, kBlue);
    struct Row {
      int y;
      float t;  // fraction of the height at the pixel centre
    };
    // The pixel centre is half a pixel down, so row 70 gives (70.5 - 20) / 200 = 0.2525. Rows 20
    // and 219 are the first and last ones covered, where the colours are nearly pure.
    for (const Row row :
         {Row{20, 0.0025f}, Row{70, 0.2525f}, Row{120, 0.5025f}, Row{219, 0.9975f}}) {
      SCOPED_TRACE("row " + std::to_string(row.y));
      // With radius 12 the corners take up x below 32 and from 88 on. These columns stay between
      // them, so even row 20 is fully covered there.
      for (const int x : {45, 60, 75}) {
        const Color c = pixel(x, row.y);
        EXPECT_NEAR(redOf(c), 255 * (1 - row.t), 3);
        EXPECT_EQ(greenOf(c), 0);
        EXPECT_NEAR(blueOf(c), 255 * row.t, 3);
      }
    }
  }
  // The middle row is the mid colour, also at the sides of the rectangle.
  const Color middle = pixel(21, 120);
  // Read after the loop, so this is the picture with radius 12. Row 120 has t = 0.5025, which
  // gives red 126.9 and blue 128.1.
  EXPECT_NEAR(redOf(middle), 127, 3);
  EXPECT_NEAR(blueOf(middle), 128, 3);
}

TEST_F(SdlCanvasTest, RoundedRectRadiusIsClamped) {
  struct Case {
    std::string name;
    Rect rect;
    float radius;
    // The points lie close to the arcs, measured from pixel centres. In the circle, (30, 30) is
    // 19.5 away on both axes, about 27.6 in all and inside radius 30; (27, 27) is 22.5 away on
    // both, about 31.8, and outside.
    std::vector<SDL_Point> filled;
    std::vector<SDL_Point> empty;
  };
  const std::vector<Case> cases{
      // Radius above half the smaller side: a pill, its ends half circles of radius 20.
      {"pill",
       {20, 20, 100, 40},
       500,
       {{70, 21}, {21, 40}, {118, 40}, {70, 58}},
       {{21, 21}, {23, 25}, {118, 58}}},
      // A square with a huge radius: a circle of radius 30 around (50, 50).
      {"circle",
       {20, 20, 60, 60},
       31,
       {{50, 21}, {21, 50}, {78, 50}, {50, 78}, {30, 30}, {69, 69}},
       {{21, 21}, {27, 27}, {72, 72}, {78, 21}}},
      // A negative radius: square corners.
      {"negative",
       {20, 20, 60, 40},
       -5,
       {{20, 20}, {79, 20}, {20, 59}, {79, 59}},
       {{19, 20}, {80, 59}}},
      {"zero", {20, 20, 60, 40}, 0, {{20, 20}, {79, 59}}, {{20, 60}, {80, 20}}},
      // A small radius rounds the corners only.
      {"small", {20, 20, 60, 40}, 10, {{30, 20}, {20, 30}, {22, 25}}, {{20, 20}, {79, 59}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    // The same colour at top and bottom makes the gradient flat, so filled points can be compared
    // exactly.
    canvas(1).fillRoundedRect(c.rect, c.radius, kWhite, kWhite);
    for (const SDL_Point p : c.filled)
      EXPECT_EQ(test::rgbOf(pixel(p.x, p.y)), test::rgbOf(kWhite)) << p.x << ", " << p.y;
    for (const SDL_Point p : c.empty)
      EXPECT_EQ(test::rgbOf(pixel(p.x, p.y)), test::rgbOf(kBackground)) << p.x << ", " << p.y;
  }
}

TEST_F(SdlCanvasTest, RoundedRectWithoutAreaDrawsNothing) {
  SdlCanvas c = canvas(1);
  c.fillRoundedRect({10, 10, 0, 50}, 4, kWhite, kWhite);
  c.fillRoundedRect({10, 10, 50, 0}, 4, kWhite, kWhite);
  c.fillRoundedRect({10, 10, -5, 50}, 4, kWhite, kWhite);
  c.fillRoundedRect({10, 10, 50, -1}, 0, kWhite, kWhite);
  EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
}

TEST_F(SdlCanvasTest, ClipIsRoundedOutwardPerPart) {
  struct Case {
    std::string name;
    float scale;
    std::optional<Rect> clip;
    SDL_Rect expected;  // the filled pixels; empty when nothing may be drawn
  };
  // At density 2 the start 5.25 becomes 10.5 and goes down to 10, and the size 2.1 becomes 4.2 and
  // goes up to 5. A clip without area lets nothing through, unlike no clip at all, which leaves
  // the whole window open.
  const std::vector<Case> cases{
      {"fractional at density 1", 1, Rect{0.3f, 0.3f, 10.2f, 10.2f}, {0, 0, 11, 11}},
      {"fractional at density 2", 2, Rect{5.25f, 5.25f, 2.1f, 2.1f}, {10, 10, 5, 5}},
      {"whole units", 1, Rect{30, 40, 50, 20}, {30, 40, 50, 20}},
      {"no clip", 1, std::nullopt, {0, 0, kWidth, kHeight}},
      {"without width", 1, Rect{30, 40, 0, 20}, {0, 0, 0, 0}},
      {"negative height", 1, Rect{30, 40, 20, -4}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    SdlCanvas canvasOfFrame = canvas(c.scale);
    canvasOfFrame.setClip(c.clip);
    // Both kinds of fill cover the whole window, so if either ignored the clip, the box would grow
    // past the expected one.
    canvasOfFrame.fillRect({0, 0, kWidth, kHeight}, kRed);
    canvasOfFrame.fillRoundedRect({0, 0, kWidth, kHeight}, 0, kRed, kRed);
    const SDL_Rect box = inkBox();
    EXPECT_EQ(box.x, c.expected.x);
    EXPECT_EQ(box.y, c.expected.y);
    EXPECT_EQ(box.w, c.expected.w);
    EXPECT_EQ(box.h, c.expected.h);
    canvasOfFrame.setClip(std::nullopt);
    // The clip is state of the renderer, which the canvases of all cases share, so a clip left on
    // would reach into the next case.
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer_));
  }
}

TEST_F(SdlCanvasTest, DrawLogoAsksTheCacheAtThePixelSize) {
  canvas(2).drawLogo(Logo::Square, {10, 10, 50, 50}, 255);
  ASSERT_EQ(logos_->textureCount(), 1U);
  // Asking for 50 units * 2 = 100 pixels must find the texture the canvas already made; at any
  // other size the count would rise to 2.
  SDL_Texture* drawn = logos_->texture(Logo::Square, 100, 100);
  EXPECT_EQ(logos_->textureCount(), 1U);  // the same texture again, not a second one
  int w = 0, h = 0;
  SDL_QueryTexture(drawn, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  const SDL_Rect box = inkBox();
  EXPECT_GE(box.x, 20);
  EXPECT_GE(box.y, 20);
  EXPECT_LE(box.x + box.w, 120);
  EXPECT_LE(box.y + box.h, 120);
  EXPECT_GT(box.w, 90);
}

TEST_F(SdlCanvasTest, DrawLogoIsTintedByItsAlpha) {
  const SDL_Rect area{10, 10, 120, 120};
  canvas(1).drawLogo(Logo::Square, {10, 10, 120, 120}, 255);
  const long opaque = difference(area);
  clear();
  canvas(1).drawLogo(Logo::Square, {10, 10, 120, 120}, 56);
  const long faint = difference(area);
  // Guards the division below, and fails if the opaque logo left no mark.
  ASSERT_GT(opaque, 0);
  // Over black, each channel scales with alpha, so the sums should have the ratio 56 / 255, about
  // 0.22.
  EXPECT_NEAR(static_cast<double>(faint) / static_cast<double>(opaque), 56.0 / 255.0, 0.03);
}

TEST_F(SdlCanvasTest, DrawLogoWithoutPixelsOrCacheDrawsNothing) {
  struct Case {
    std::string name;
    float scale;
    Rect rect;
  };
  // Sizes are rounded after scaling: 0.2 at scale 2 is 0.4 pixels and becomes 0.
  const std::vector<Case> cases{
      {"width rounds to 0", 1, {10, 10, 0.49f, 100}},
      {"height rounds to 0", 1, {10, 10, 100, 0.2f}},
      {"scaled width rounds to 0", 2, {10, 10, 0.2f, 100}},
      {"negative width", 1, {10, 10, -50, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas(c.scale).drawLogo(Logo::Wide, c.rect, 255);
    // No texture may be made for a logo without pixels, not merely none drawn.
    EXPECT_EQ(logos_->textureCount(), 0U);
    EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
  }
  // This rect has a real area, so only the missing cache can keep the logo from being drawn.
  SdlCanvas withoutCache(renderer_, *fonts_, nullptr, 1);
  withoutCache.drawLogo(Logo::Wide, {0, 0, 200, 80}, 255);
  EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));
}

TEST_F(SdlCanvasTest, TextIsDrawnInsideItsMeasuredLine) {
  const std::string text = "Cue 12:34.5";
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    clear();
    SdlCanvas c = canvas(scale);
    c.drawText({20, 30}, text, kWhite);
    const SDL_Rect box = inkBox();
    ASSERT_GT(box.w, 0);
    EXPECT_GE(box.x, static_cast<int>(20 * scale));
    EXPECT_GE(box.y, static_cast<int>(30 * scale));
    // The measured width is in logical units and is scaled before comparing; the extra pixel
    // allows for the cast dropping the fraction.
    EXPECT_LE(box.x + box.w, static_cast<int>((20 + c.textWidth(text)) * scale) + 1);
    EXPECT_LE(box.y + box.h, static_cast<int>((30 + c.lineHeight()) * scale) + 1);
    // Most of the measured width is ink.
    EXPECT_GT(box.w, static_cast<int>(0.8f * c.textWidth(text) * scale));
  }
}

TEST_F(SdlCanvasTest, LogicalTextMetricsHardlyChangeWithDensity) {
  SdlCanvas one = canvas(1);
  const float width = one.textWidth("Library");
  const float height = one.lineHeight();
  const float largeWidth = one.largeTextWidth("Library");
  const float largeHeight = one.largeLineHeight();
  EXPECT_GT(largeHeight, 2 * height);
  EXPECT_GT(largeWidth, 2 * width);
  EXPECT_EQ(one.textWidth(""), 0);
  EXPECT_EQ(one.largeTextWidth(""), 0);

  SdlCanvas two = canvas(2);
  // Metrics come back in logical units, so doubling the density must leave them nearly equal
  // rather than twice as large.
  EXPECT_NEAR(two.textWidth("Library"), width, 1.0f);
  EXPECT_NEAR(two.lineHeight(), height, 1.0f);
  EXPECT_NEAR(two.largeTextWidth("Library"), largeWidth, 1.5f);
  EXPECT_NEAR(two.largeLineHeight(), largeHeight, 1.0f);

  // Text scale, unlike density, does enlarge the logical metrics. It stays set on this canvas, so
  // the plain measurements have to come first.
  two.setTextScale(2);
  EXPECT_NEAR(two.lineHeight(), 2 * height, 1.5f);
  EXPECT_NEAR(two.textWidth("Library"), 2 * width, 2.0f);
}

TEST_F(SdlCanvasTest, LargeTextAndEmptyText) {
  SdlCanvas c = canvas(1);
  c.drawText({10, 10}, "", kWhite);
  c.drawLargeText({10, 10}, "", kWhite);
  c.drawTextFitted({10, 10}, "", kWhite, 100);
  EXPECT_TRUE(untouched({0, 0, kWidth, kHeight}));

  // The window is still untouched here, so the box below holds this text alone without a clear.
  c.drawLargeText({10, 10}, "-01:23.4", kWhite);
  const SDL_Rect box = inkBox();
  EXPECT_GT(box.h, static_cast<int>(0.4f * c.largeLineHeight()));
  EXPECT_LE(box.y + box.h, static_cast<int>(10 + c.largeLineHeight()) + 1);
  EXPECT_LE(box.x + box.w, static_cast<int>(10 + c.largeTextWidth("-01:23.4")) + 1);
}

}  // namespace
}  // namespace zel::player_ui::sdl
