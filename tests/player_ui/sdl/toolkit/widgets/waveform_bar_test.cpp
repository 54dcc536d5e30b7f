// The waveform bar: its display range, the bars drawn from a track analysed by the library's own
// code, the cue and position marks, seeking by pointer, and the same drawn in real pixels.

#include "player_ui/sdl/toolkit/widgets/waveform_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/render/sdl_canvas.h"
#include "tests/player_ui/sdl/toolkit/widgets/analysed_track.h"
#include "tests/support/font_window_test.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

constexpr Color amber = rgba(255, 205, 0);
constexpr Color blue = rgba(40, 140, 245);
constexpr Color grey = rgba(105, 108, 115);
constexpr Color red = rgba(235, 55, 55);
constexpr Color white = rgba(255, 255, 255);

// The bars of a drawing: every rectangle of the bar width.
std::vector<DrawCall> barsOf(const RecordingCanvas& canvas, float barWidth) {
  std::vector<DrawCall> bars;
  for (const DrawCall& call : canvas.ofKind(CallKind::FillRect))
    if (std::abs(call.rect.w - barWidth) < 1e-4f) bars.push_back(call);
  return bars;
}

std::vector<std::uint8_t> repeated(std::size_t n, std::uint8_t value) {
  return std::vector<std::uint8_t>(n, value);
}

TEST(WaveformBar, DisplayRangeFromThePeaks) {
  std::vector<std::uint8_t> ramp;
  for (int v = 0; v < 256; ++v) ramp.push_back(static_cast<std::uint8_t>(v));
  std::vector<std::uint8_t> loudWithQuietStart = repeated(19, 100);
  loudWithQuietStart.push_back(120);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> peaks;
    int floor;
    int top;
  };
  const std::vector<Case> cases = {
      {"no peaks", {}, 0, 255},
      {"all equal to 200: the floor 51 below the top", repeated(50, 200), 149, 200},
      // 40 - 51 is negative: no wrap to a byte near 255.
      {"a maximum of 40", repeated(30, 40), 0, 40},
      {"a maximum of 50", {10, 20, 50}, 0, 50},
      {"a maximum of exactly 51", {51, 51}, 0, 51},
      {"a ramp: the 5th percentile at index 12", ramp, 12, 255},
      {"a floor that would come too near the top", loudWithQuietStart, 69, 120},
  };
  for (const Case& c : cases) {
    WaveformBar bar;
    bar.setPeaks(c.peaks);
    EXPECT_EQ(bar.floor, c.floor) << c.name;
    EXPECT_EQ(bar.top, c.top) << c.name;
    EXPECT_EQ(bar.peaks, c.peaks) << c.name;
  }
}

// A bar 606 x 60 at the origin: inner area (3, 3, 600, 54), base width 1, 300 bars 1.4 wide
// at x = 3 + 2t, the tallest 54 x 0.92 high around y = 30.
constexpr Rect wideBar{0, 0, 606, 60};
constexpr float tallest = 54 * 0.92f;

TEST(WaveformBar, BarsFromAnAnalysedTrack) {
  test::TempDir dir;
  const std::vector<std::uint8_t> peaks = test::analysedPeaks(dir.path(), test::quietThenLoud());
  ASSERT_EQ(peaks.size(), 259u);  // six seconds in blocks of 1024 frames
  EXPECT_LT(peaks.front() + 100, peaks.back());

  WaveformBar bar;
  bar.rect = wideBar;
  bar.setPeaks(peaks);
  EXPECT_EQ(bar.floor, peaks.front());  // the quiet half holds the 5th percentile
  EXPECT_EQ(bar.top, peaks.back());
  bar.setPosition(0.25f);
  bar.setLoadProgress(0.75f);
  RecordingCanvas canvas;
  bar.draw(canvas);

  const std::vector<DrawCall> bars = barsOf(canvas, 1.4f);
  ASSERT_EQ(bars.size(), 300u);
  for (std::size_t t = 0; t < bars.size(); ++t) {
    const Rect& r = bars[t].rect;
    const std::string where = "bar " + std::to_string(t);
    EXPECT_FLOAT_EQ(r.x, 3 + 2.0f * static_cast<float>(t)) << where;
    EXPECT_FLOAT_EQ(r.y + r.h / 2, 30) << where;  // centred on the middle line
    // The quiet first half draws as the shortest bars, the loud second half fills the height.
    if (t < 145) {
      EXPECT_FLOAT_EQ(r.h, 2) << where;
    }
    if (t > 155) {
      EXPECT_FLOAT_EQ(r.h, tallest) << where;
    }
    // Played up to x = 153, ahead up to the loaded end at 453, not loaded after.
    const Color expected = r.x >= 453 ? grey : r.x < 153 ? amber : blue;
    EXPECT_EQ(bars[t].color, expected) << where;
  }
}

TEST(WaveformBar, MaximumBelowTheRangeDrawsFullBars) {
  WaveformBar bar;
  bar.rect = wideBar;
  bar.setPeaks(repeated(300, 40));
  RecordingCanvas canvas;
  bar.draw(canvas);
  const std::vector<DrawCall> bars = barsOf(canvas, 1.4f);
  ASSERT_EQ(bars.size(), 300u);
  for (const DrawCall& b : bars) EXPECT_FLOAT_EQ(b.rect.h, tallest);
}

TEST(WaveformBar, ShortPeakListSpreadsOverTheBars) {
  // 206 wide: inner width 200, 100 bars; ten points, each over ten bars.
  WaveformBar bar;
  bar.rect = {0, 0, 206, 60};
  bar.setPeaks({0, 25, 50, 75, 100, 125, 150, 175, 200, 250});
  RecordingCanvas canvas;
  bar.draw(canvas);
  const std::vector<DrawCall> bars = barsOf(canvas, 1.4f);
  ASSERT_EQ(bars.size(), 100u);
  for (std::size_t t = 0; t < bars.size(); ++t) {
    const float q = static_cast<float>(bar.peaks[t / 10]) / 250;
    EXPECT_FLOAT_EQ(bars[t].rect.h, std::max(54 * q * 0.92f, 2.0f)) << "bar " << t;
  }
}

TEST(WaveformBar, MarksAndTheLineWithoutPeaks) {
  WaveformBar bar;
  bar.rect = {10, 20, 206, 40};  // inner (13, 23, 200, 34), middle line y = 40
  bar.setLoadProgress(0.3f);
  bar.setPosition(0.7f);
  bar.cue = 0.5f;
  RecordingCanvas canvas;
  bar.draw(canvas);

  const std::vector<DrawCall> rects = canvas.ofKind(CallKind::FillRect);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].rect, (Rect{13, 39, 200, 2}));
  EXPECT_EQ(rects[0].color, rgba(70, 72, 78));
  EXPECT_EQ(rects[1].rect, (Rect{13, 38.5f, 60, 3}));  // the loaded part
  EXPECT_EQ(rects[1].color, blue);
  EXPECT_EQ(rects[2].rect, (Rect{112, 23, 2, 34}));  // the cue line at x = 113
  EXPECT_EQ(rects[2].color, red);
  const std::vector<DrawCall> triangles = canvas.ofKind(CallKind::FillTriangle);
  ASSERT_EQ(triangles.size(), 1u);
  EXPECT_EQ(triangles[0].points[0], (Point{108, 23}));
  EXPECT_EQ(triangles[0].points[1], (Point{118, 23}));
  EXPECT_EQ(triangles[0].points[2], (Point{113, 30}));
  EXPECT_EQ(triangles[0].color, red);
  // The position line comes last, over the cue marker.
  EXPECT_EQ(canvas.calls.back().kind, CallKind::FillRect);
  EXPECT_EQ(canvas.calls.back().rect, (Rect{152, 23, 2, 34}));
  EXPECT_EQ(canvas.calls.back().color, white);

  // A cue past the end stands at the end.
  bar.cue = 1.5f;
  RecordingCanvas clamped;
  bar.draw(clamped);
  EXPECT_EQ(clamped.ofKind(CallKind::FillTriangle)[0].points[2], (Point{213, 30}));
}

TEST(WaveformBar, SeekingByPointer) {
  WaveformBar bar;
  bar.rect = {10, 0, 206, 40};  // inner from x = 13, 200 wide
  struct Step {
    std::string name;
    bool press;  // else a drag
    float x;
    float fraction;
  };
  const std::vector<Step> steps = {
      {"press in the middle", true, 113, 0.5f},
      {"drag to a quarter", false, 63, 0.25f},
      {"drag left of the inner area", false, 11, 0},
      {"drag past the right end", false, 400, 1},
      {"drag onto the inner area's start", false, 13, 0},
      {"drag onto its end", false, 213, 1},
  };
  for (const Step& s : steps) {
    bar.seekRequest.reset();  // the deck view's tick
    if (s.press)
      bar.press({s.x, 20});
    else
      bar.drag({s.x, 20});
    ASSERT_TRUE(bar.seekRequest.has_value()) << s.name;
    EXPECT_FLOAT_EQ(*bar.seekRequest, s.fraction) << s.name;
    EXPECT_FLOAT_EQ(bar.position, s.fraction) << s.name;
    EXPECT_TRUE(bar.dragging) << s.name;
  }
  bar.seekRequest.reset();
  bar.release({50, 20});
  EXPECT_FALSE(bar.dragging);
  EXPECT_FALSE(bar.seekRequest.has_value());  // releasing asks for nothing

  // Six units wide leaves no inner width: presses seek nowhere.
  WaveformBar narrow;
  narrow.rect = {0, 0, 6, 40};
  narrow.setPosition(0.4f);
  narrow.press({3, 20});
  narrow.drag({5, 20});
  EXPECT_FALSE(narrow.seekRequest.has_value());
  EXPECT_FLOAT_EQ(narrow.position, 0.4f);
  EXPECT_TRUE(narrow.dragging);
}

TEST(WaveformBar, PositionAndProgressAreClamped) {
  WaveformBar bar;
  bar.setPosition(-0.5f);
  bar.setLoadProgress(3);
  EXPECT_EQ(bar.position, 0);
  EXPECT_EQ(bar.loadProgress, 1);
  bar.setPosition(2);
  bar.setLoadProgress(-1);
  EXPECT_EQ(bar.position, 1);
  EXPECT_EQ(bar.loadProgress, 0);
}

class WaveformBarPixels : public test::FontWindowTest {};

bool sameRgb(Color a, Color b) { return test::rgbOf(a) == test::rgbOf(b); }

// The analysed track on a 300 x 60 bar at (10, 10): inner (13, 13, 294, 54), 147 bars 2 apart,
// middle line y = 40; played up to x = 13 + 0.6 x 294 = 189.4, loaded to 13 + 0.8 x 294 = 248.2.
TEST_F(WaveformBarPixels, ColoursOfPlayedAheadAndNotLoaded) {
  test::TempDir dir;
  WaveformBar bar;
  bar.rect = {10, 10, 300, 60};
  bar.setPeaks(test::analysedPeaks(dir.path(), test::quietThenLoud()));
  bar.setPosition(0.6f);
  bar.setLoadProgress(0.8f);
  bar.cue = 0.25f;  // x = 86.5
  SdlCanvas surface = canvas();
  bar.draw(surface);

  EXPECT_TRUE(sameRgb(pixel(13 + 2 * 110, 22), blue));   // loud, ahead
  EXPECT_TRUE(sameRgb(pixel(13 + 2 * 80, 22), amber));   // loud, played
  EXPECT_TRUE(sameRgb(pixel(13 + 2 * 130, 22), grey));   // loud, not loaded
  EXPECT_TRUE(sameRgb(pixel(13 + 2 * 30, 22), rgba(0, 0, 0)));  // quiet: a short bar only
  EXPECT_TRUE(sameRgb(pixel(13 + 2 * 30, 40), amber));
  EXPECT_TRUE(sameRgb(pixel(86, 60), red));    // the cue line
  EXPECT_TRUE(sameRgb(pixel(189, 60), white));  // the position line
  const SDL_Rect ink = inkBox();
  EXPECT_GE(ink.x, 10);
  EXPECT_GE(ink.y, 10);
  EXPECT_LE(ink.x + ink.w, 310);
  EXPECT_LE(ink.y + ink.h, 70);
}

}  // namespace
}  // namespace zel::player_ui::sdl
