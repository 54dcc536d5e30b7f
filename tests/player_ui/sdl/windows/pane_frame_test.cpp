/*
 * Checks a frame that wraps another view with an optional title bar, an optional close button and
 * a one-unit border. The geometry test lays the frame out and compares the rectangles it gives its
 * parts and the inner view. The drawing tests record canvas calls, so both positions and painting
 * order can be compared. The last two follow input: clicks go through a real host, whose tick
 * delivers the close, while keys, wheel and context clicks are handed straight to the frame and
 * must reach the inner view.
 */
#include "player_ui/sdl/windows/pane_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/windows/view_host.h"
#include "tests/player_ui/sdl/windows/probe_view.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

std::function<std::string()> titled(std::string text) {
  // The text is captured by copy, so the returned function stays valid after this call's parameter
  // is gone.
  return [text] { return text; };
}

TEST(PaneFrame, TitleBarCloseButtonAndInnerView) {
  struct Case {
    std::string name;
    Rect frame;
    bool title;
    bool close;
    Rect titleRect;
    Rect closeRect;
    Rect inner;
  };
  // The border takes one unit on each side and the bar up to 30 units below it; either a title or
  // a close button is enough to get a bar. The button is the bar's height less 6, kept 3 from its
  // top and right: with the bar's right edge at 409, x is 409 - 3 - 24 = 382. Sizes stop at zero,
  // but positions do not, hence x = 1 + 0 - 3 = -2 in the smallest frame.
  const std::vector<Case> cases = {
      {"title and close button", {10, 20, 400, 300}, true, true, {11, 21, 398, 30},
       {382, 24, 24, 24}, {11, 51, 398, 268}},
      {"title only", {10, 20, 400, 300}, true, false, {11, 21, 398, 30}, {}, {11, 51, 398, 268}},
      {"close button only", {0, 0, 200, 100}, false, true, {1, 1, 198, 30}, {172, 4, 24, 24},
       {1, 31, 198, 68}},
      {"neither: the inside less the border", {10, 20, 400, 300}, false, false,
       {11, 21, 398, 0}, {}, {11, 21, 398, 298}},
      {"20 high: a title bar of 18 and a close button of 12", {0, 0, 200, 20}, true, true,
       {1, 1, 198, 18}, {184, 4, 12, 12}, {1, 19, 198, 0}},
      {"too small for anything", {0, 0, 1, 1}, true, true, {1, 1, 0, 0}, {-2, 4, 0, 0},
       {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    ProbeView inner("inner", nullptr);
    // An empty function, not an empty text, is what tells the frame to leave out the title or the
    // button.
    PaneFrame frame(&inner, c.title ? titled("Player 1") : nullptr,
                    c.close ? [] {} : std::function<void()>{});
    frame.layout(c.frame);
    EXPECT_EQ(frame.frameRect, c.frame) << c.name;
    EXPECT_EQ(frame.titleRect, c.titleRect) << c.name;
    EXPECT_EQ(frame.closeButton.rect, c.closeRect) << c.name;
    EXPECT_EQ(inner.laidOut, c.inner) << c.name;
  }
}

TEST(PaneFrame, DrawsTheTitleBarTheViewAndTheBorderLast) {
  ProbeView inner("inner", nullptr);
  constexpr Color kInnerFill = 0xFF00AA00;
  // The probe paints nothing of its own unless a fill is set; this colour marks the inner view's
  // turn among the recorded calls.
  inner.fill = kInnerFill;
  PaneFrame frame(&inner, titled("Player 1"), [] {});
  frame.layout({10, 20, 400, 300});
  RecordingCanvas canvas;
  frame.draw(canvas);
  const Palette& colours = palette();

  ASSERT_FALSE(canvas.calls.empty());
  EXPECT_EQ(canvas.calls.front().kind, CallKind::FillRect);
  EXPECT_EQ(canvas.calls.front().rect, frame.titleRect);
  EXPECT_EQ(canvas.calls.front().color, colours.paneTitle);

  const std::vector<DrawCall> titles = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, "Player 1");
  // The text starts 10 units into the bar and is centred by its 16-unit height: 21 + 7 = 28.
  EXPECT_EQ(titles[0].points[0], (Point{21, 21 + (30 - 16) / 2.0f}));
  EXPECT_EQ(titles[0].maxWidth, 398 - 20 - 30) << "room is left for the close button";
  EXPECT_EQ(titles[0].color, colours.text);
  // The close button's mark, whole and centred in its 24 units (8 wide on this canvas).
  const std::vector<DrawCall> marks = canvas.ofKind(CallKind::Text);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].text, "\u00D7");
  EXPECT_EQ(marks[0].points[0], (Point{382 + 8, 24 + 4}));

  // The inner view after the close button, then the four border lines.
  const std::size_t n = canvas.calls.size();
  // The index n - 5 is unsigned and would wrap round with fewer than five calls.
  ASSERT_GE(n, 5u);
  EXPECT_EQ(canvas.calls[n - 5].color, kInnerFill);
  // Top, bottom, left, right, each lying inside the frame: the bottom line is at 20 + 300 - 1 =
  // 319, the right one at 10 + 400 - 1 = 409.
  const std::vector<Rect> border = {
      {10, 20, 400, 1}, {10, 319, 400, 1}, {10, 20, 1, 300}, {409, 20, 1, 300}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(canvas.calls[n - 4 + i].rect, border[i]) << i;
    EXPECT_EQ(canvas.calls[n - 4 + i].color, colours.paneBorder) << i;
  }
}

TEST(PaneFrame, WithoutACloseButtonTheTitleHasTheWholeBar) {
  ProbeView inner("inner", nullptr);
  const std::unique_ptr<PaneFrame> frame = makePaneFrame(&inner, titled("Library"));
  frame->layout({0, 0, 300, 200});
  EXPECT_TRUE(frame->closeButton.rect.empty());
  RecordingCanvas canvas;
  frame->draw(canvas);
  const std::vector<DrawCall> texts = canvas.ofKind(CallKind::TextFitted);
  ASSERT_EQ(texts.size(), 1u);
  // Only the 10-unit margins on both sides come off the bar's 298; the further 30 is taken off
  // only when there is a button.
  EXPECT_EQ(texts[0].maxWidth, 298 - 20);
  EXPECT_TRUE(canvas.ofKind(CallKind::Text).empty()) << "no close button, no mark";
}

TEST(PaneFrame, TheCloseButtonClosesAtTheTickAfterAClickThroughTheHost) {
  ProbeView inner("inner", nullptr);
  ProbeWidget innerWidget({0, 0, 1000, 1000});
  // Set before the view is added, because the host collects the widgets at that moment: the router
  // already holds both before any layout or rebuild.
  inner.widgets = {&innerWidget};
  int closes = 0;
  PaneFrame frame(&inner, titled("Player 2"), [&] { ++closes; });
  ViewHost host;
  host.addView(&frame, Rect{0, 0, 400, 300}, false);
  ASSERT_EQ(host.router.widgets.size(), 2u);
  EXPECT_EQ(host.router.widgets[0], &frame.closeButton) << "collected first, below the view's";
  host.layout({0, 0, 800, 600});
  const Rect close = frame.closeButton.rect;
  const float x = close.x + close.w / 2;
  const float y = close.y + close.h / 2;
  // The inner view's widget covers the button here: the press goes to the topmost widget.
  host.onPointer({PointerId{}, PointerPhase::Down, x, y});
  host.onPointer({PointerId{}, PointerPhase::Up, x, y});
  host.tick();
  EXPECT_EQ(closes, 0);

  inner.widgets.clear();
  // The router keeps the list it collected earlier, so emptying the view's own list changes
  // nothing for clicks until the host collects again.
  host.rebuildWidgets();
  host.onPointer({PointerId{}, PointerPhase::Down, x, y});
  host.onPointer({PointerId{}, PointerPhase::Up, x, y});
  EXPECT_EQ(closes, 0) << "not before the tick";
  host.tick();
  // A second tick shows that one click is used up by one close.
  host.tick();
  EXPECT_EQ(closes, 1);
}

TEST(PaneFrame, InputPassesToTheFramedView) {
  ProbeView inner("inner", nullptr);
  inner.wantsText = true;
  // With neither title nor button the frame must still forward everything.
  PaneFrame frame(&inner, nullptr, nullptr);
  EXPECT_TRUE(frame.wantsTextInput());
  const KeyInput key = std::string("x");
  frame.onKey(&key);
  frame.onWheel({3, 4}, -1);
  frame.onContextClick({5, 6});
  ASSERT_EQ(inner.keys.size(), 1u);
  EXPECT_EQ(inner.keys[0], key);
  EXPECT_EQ(inner.wheels, (std::vector<ProbeView::Wheel>{{{3, 4}, -1}}));
  EXPECT_EQ(inner.contextClicks, (std::vector<Point>{{5, 6}}));
}

}  // namespace
}  // namespace zel::player_ui::sdl
