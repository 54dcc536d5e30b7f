// The view host without a window: the frame's order across views, the views coming and going,
// the pointer routing with a capture per pointer, focus and input, the tooltip on a fake clock,
// the focus frame, the watermark and where the arranging mode branches off, all drawn into a
// recording canvas.

#include "player_ui/sdl/windows/view_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "tests/player_ui/sdl/windows/pointer_steps.h"
#include "tests/player_ui/sdl/windows/probe_view.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using namespace std::chrono_literals;
using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

// The default content for frame(). Its halves, 0 to 400 and 400 to 800 across, are the two
// side-by-side panes that many tests request.
constexpr Rect kHost{0, 0, 800, 600};

// Gives each test a fresh host without views. The tests pass the host pointers to their own local
// views and widgets, so a test that adds a view inside a loop has to remove it before the
// iteration ends and the view dies.
class ViewHostTest : public ::testing::Test {
 protected:
  // The clock is replaced before the first frame, so hover times are measured on fake time and
  // move on when a test calls advance().
  ViewHostTest() { host.clock = clock.function(); }

  // One frame as the window runs it; returns what was drawn.
  RecordingCanvas frame(Rect content = kHost) {
    // Layout comes first because drawing and finding the view under a point use the rectangles it
    // sets. A test that asks viewAt() or expects a press to focus a view by its area must
    // therefore run a frame beforehand.
    host.layout(content);
    host.tick();
    // A new canvas for each call, so the returned calls belong to this one frame and can be
    // counted without clearing anything.
    RecordingCanvas canvas;
    host.draw(canvas);
    return canvas;
  }

  // Shared by the probe views of a test: each appends its name and the method called, so the order
  // of calls across several views can be compared as one list.
  std::vector<std::string> log;
  test::FakeClock clock;
  ViewHost host;
};

// ---- the frame and the views coming and going ----

TEST_F(ViewHostTest, LaysOutTicksAndDrawsEveryViewInOrder) {
  ProbeView first("first", &log);
  ProbeView dialog("dialog", &log);
  ProbeView pane("pane", &log);
  host.addView(&first, std::nullopt, false);
  // The modal dialog is added between the two others on purpose: the order of adding and the order
  // of drawing then differ, and a host that mixed them up would fail.
  host.addView(&dialog, Rect{200, 150, 400, 300}, true);
  host.addView(&pane, Rect{10, 20, 300, 200}, false);
  // Each addition collects every view's widgets again, modal dialogs last (they lie on top).
  const std::vector<std::string> collected(log.end() - 3, log.end());
  EXPECT_EQ(collected,
            (std::vector<std::string>{"first.collect", "pane.collect", "dialog.collect"}));

  log.clear();
  frame();
  // Layout and tick follow the order of adding, with the dialog second. Drawing moves the modal
  // dialog to the end, matching the order in which the widgets were collected.
  EXPECT_EQ(log, (std::vector<std::string>{"first.layout", "dialog.layout", "pane.layout",
                                           "first.tick", "dialog.tick", "pane.tick",
                                           "first.draw", "pane.draw", "dialog.draw"}));
  // A view added without a rectangle gets the whole content.
  EXPECT_EQ(first.laidOut, kHost);
  EXPECT_EQ(dialog.laidOut, (Rect{200, 150, 400, 300}));
  EXPECT_EQ(pane.laidOut, (Rect{10, 20, 300, 200}));
  EXPECT_EQ(host.viewRect(&pane), (Rect{10, 20, 300, 200}));
  EXPECT_EQ(host.hostRect, kHost);
}

TEST_F(ViewHostTest, AddingAViewTwiceChangesNothing) {
  ProbeView view("view", &log);
  host.addView(&view, Rect{1, 2, 3, 4}, true);
  log.clear();
  // Both the rectangle and the modal flag differ from the first call, so an entry that was
  // overwritten instead of kept would show in either field.
  host.addView(&view, std::nullopt, false);
  ASSERT_EQ(host.entries.size(), 1u);
  EXPECT_EQ(host.entries[0].requested, (Rect{1, 2, 3, 4}));
  EXPECT_TRUE(host.entries[0].modal);
  EXPECT_TRUE(log.empty()) << "the widgets were collected again";
}

TEST_F(ViewHostTest, RequestedRectanglesChangeWithoutCollectingWidgets) {
  ProbeView view("view", &log);
  host.addView(&view, std::nullopt, false);
  // The result is an optional with two different empty answers: a view the host knows but has not
  // laid out yields an empty rectangle, while a view it does not know yields no value, as the
  // removal test checks.
  EXPECT_EQ(host.viewRect(&view), Rect{}) << "not laid out yet";
  log.clear();
  host.setRequestedRect(&view, Rect{5, 5, 100, 100});
  frame();
  EXPECT_EQ(view.laidOut, (Rect{5, 5, 100, 100}));
  host.setRequestedRect(&view, std::nullopt);
  frame();
  EXPECT_EQ(view.laidOut, kHost);
  // The two frames fill the log with layout, tick and draw entries, so the collect entries are
  // counted instead of expecting an empty log.
  EXPECT_EQ(std::count(log.begin(), log.end(), "view.collect"), 0);
}

TEST_F(ViewHostTest, RemovingAViewForgetsItAndItsFocus) {
  ProbeView first("first", &log);
  ProbeView second("second", &log);
  host.addView(&first, std::nullopt, false);
  host.addView(&second, std::nullopt, false);
  // Both pointers are set directly to the view about to go. Removal has to clear them, or the next
  // key or arranging step would work on a view that is no longer in the host.
  host.focused = &second;
  host.selectedPane = &second;
  host.removeView(&second);
  EXPECT_FALSE(host.contains(&second));
  EXPECT_EQ(host.viewRect(&second), std::nullopt);
  EXPECT_EQ(host.focused, nullptr);
  EXPECT_EQ(host.selectedPane, nullptr);
  // The first entry counts as focused again.
  const KeyInput key = EditCommand::Enter;
  host.onKey(&key);
  EXPECT_EQ(first.keys.size(), 1u);

  host.removeView(&second);  // no longer there: nothing happens
  EXPECT_EQ(host.entries.size(), 1u);
}

// ---- the pointer routing ----

TEST_F(ViewHostTest, APressCapturesItsWidgetUntilThePointerEnds) {
  // The two widgets overlap in the square from 100 to 200, so the point (150, 150) lies in both
  // and the order of collection decides.
  ProbeWidget lower({0, 0, 200, 200});
  ProbeWidget upper({100, 100, 200, 200});
  ProbeView view("view", &log);
  view.widgets = {&lower, &upper};
  host.addView(&view, std::nullopt, false);

  // No frame has run yet: the router finds widgets by their own rectangles as collected by
  // addView, without needing the view's layout.
  host.onPointer(move(kMouse, 150, 150));
  EXPECT_EQ(host.router.hovered, &upper) << "the widget collected last lies on top";
  EXPECT_EQ(host.router.lastPosition, (Point{150, 150}));
  host.onPointer(down(kMouse, 150, 150));
  EXPECT_EQ(host.router.hovered, nullptr) << "a press hides the tooltip";
  host.onPointer(move(kMouse, 10, 10));  // over the lower widget, still the upper's pointer
  host.onPointer(up(kMouse, 700, 500));
  host.onPointer(up(kMouse, 20, 20));  // no capture any more: nothing
  const std::vector<ProbeWidget::Call> expected = {
      {'p', {150, 150}}, {'d', {10, 10}}, {'r', {700, 500}}};
  // The drag at (10, 10) and the release at (700, 500) lie outside the upper widget and still
  // reach it with their positions unchanged. A single 'r' proves that the second lift was not
  // delivered.
  EXPECT_EQ(upper.calls, expected);
  EXPECT_TRUE(lower.calls.empty());
  EXPECT_EQ(host.router.lastPosition, (Point{150, 150})) << "captured moves are no hover";
}

TEST_F(ViewHostTest, TwoFingersWorkTwoWidgetsAtOnce) {
  ProbeWidget left({0, 0, 100, 100});
  ProbeWidget right({200, 0, 100, 100});
  ProbeView view("view", &log);
  view.widgets = {&left, &right};
  host.addView(&view, std::nullopt, false);

  host.onPointer(down(kFingerA, 50, 50));
  host.onPointer(down(kFingerB, 250, 50));
  host.onPointer(move(kFingerA, 60, 70));
  host.onPointer(move(kFingerB, 240, 30));
  // The second finger lifts while the first is still down. The first one's later move and lift
  // must still arrive, so ending a press may remove the capture of its own pointer and no other.
  host.onPointer(up(kFingerB, 240, 30));
  host.onPointer(move(kFingerA, 65, 75));
  host.onPointer(up(kFingerA, 65, 75));
  EXPECT_EQ(left.calls, (std::vector<ProbeWidget::Call>{
                            {'p', {50, 50}}, {'d', {60, 70}}, {'d', {65, 75}}, {'r', {65, 75}}}));
  EXPECT_EQ(right.calls, (std::vector<ProbeWidget::Call>{
                             {'p', {250, 50}}, {'d', {240, 30}}, {'r', {240, 30}}}));
  EXPECT_TRUE(host.router.captures.empty());
}

TEST_F(ViewHostTest, ASecondFingerOnAHeldButtonIsIgnored) {
  TextButton button("CUE");
  button.rect = {0, 0, 100, 50};
  ProbeView view("view", &log);
  view.widgets = {&button};
  host.addView(&view, std::nullopt, false);

  host.onPointer(down(kFingerA, 10, 10));
  // The first press has set the latch. Clearing it by hand makes a repeated press visible, since
  // the button would set it again.
  button.pressedLatch = false;
  host.onPointer(down(kFingerB, 20, 20));
  EXPECT_FALSE(button.pressedLatch) << "pressed again by the second finger";
  // This finger got no capture when it went down, so its lift has nothing to end, although it is
  // over the button.
  host.onPointer(up(kFingerB, 20, 20));
  EXPECT_TRUE(button.pressed) << "the second finger's release ended the first one's press";
  // The lift at (30, 30) is inside the 100 x 50 button and comes from the finger that holds it, so
  // it counts as a click.
  host.onPointer(up(kFingerA, 30, 30));
  EXPECT_TRUE(button.clicked);
  EXPECT_FALSE(button.pressed);
}

TEST_F(ViewHostTest, ACancelReleasesLikeALiftAtItsPosition) {
  struct Case {
    std::string name;
    Point cancelAt;
    bool clicked;
  };
  // The press is inside the button in both cases, so the cancel's position alone decides: x = 50
  // is within the 100 units of width and clicks, x = 150 is beyond them and does not. The release
  // is reported either way.
  for (const Case& c : {Case{"over the button", {50, 25}, true},
                        Case{"beside the button", {150, 25}, false}}) {
    TextButton button("Play");
    button.rect = {0, 0, 100, 50};
    ProbeView view("view", &log);
    view.widgets = {&button};
    host.addView(&view, std::nullopt, false);
    host.onPointer(down(kFingerA, 10, 10));
    host.onPointer(cancel(kFingerA, c.cancelAt.x, c.cancelAt.y));
    EXPECT_EQ(button.clicked, c.clicked) << c.name;
    EXPECT_TRUE(button.releasedLatch) << c.name;
    EXPECT_TRUE(host.router.captures.empty()) << c.name;
    // The view and the button live for one iteration, and the next one adds a new view to the same
    // host.
    host.removeView(&view);
  }
}

TEST_F(ViewHostTest, CancellingPressesLetsTheHeldWidgetsGoWithoutAClick) {
  TextButton cue("CUE");
  cue.rect = {0, 0, 100, 50};
  ProbeWidget fader({200, 0, 50, 200});
  ProbeView view("view", &log);
  view.widgets = {&cue, &fader};
  host.addView(&view, std::nullopt, false);
  host.onPointer(down(kMouse, 10, 10));
  host.onPointer(down(kFingerA, 220, 100));

  // The mouse's press alone, as when the pointer leaves the window with the button up.
  host.cancelPresses(kMouse);
  EXPECT_FALSE(cue.pressed);
  EXPECT_TRUE(cue.releasedLatch);
  EXPECT_FALSE(cue.clicked) << "the release is over the button, but no click";
  // The one call is the fader's own press. Cancelling by pointer id must leave the captures of
  // other pointers in place.
  EXPECT_EQ(fader.calls.size(), 1u) << "the finger still holds the fader";
  // Every press, as when the window loses the keyboard focus.
  host.cancelPresses();
  ASSERT_EQ(fader.calls.size(), 2u);
  EXPECT_EQ(fader.calls[1].kind, 'r');
  // The release is delivered at a point outside the widget. That is how a held widget is let go
  // without clicking: a button clicks when it is released over its own rectangle.
  EXPECT_FALSE(fader.rect.contains(fader.calls[1].at.x, fader.calls[1].at.y));
  EXPECT_TRUE(host.router.captures.empty());
  // The pointers' own ends, when they come, find nothing to end.
  cue.releasedLatch = false;
  // The latch was cleared just before, so a second release would set it again. The fader's count
  // staying at two proves the same for the finger.
  host.onPointer(up(kMouse, 10, 10));
  host.onPointer(up(kFingerA, 220, 100));
  EXPECT_FALSE(cue.releasedLatch);
  EXPECT_FALSE(cue.clicked);
  EXPECT_EQ(fader.calls.size(), 2u);
}

TEST_F(ViewHostTest, APressOutsideEveryWidgetFocusesTheViewAndCapturesNothing) {
  ProbeWidget widget({0, 0, 50, 50});
  ProbeView left("left", &log);
  ProbeView right("right", &log);
  left.widgets = {&widget};
  host.addView(&left, Rect{0, 0, 400, 600}, false);
  host.addView(&right, Rect{400, 0, 400, 600}, false);
  // The press below chooses the focus by the views' rectangles, which are empty until a layout has
  // run.
  frame();
  host.onPointer(down(kMouse, 500, 300));
  EXPECT_EQ(host.focused, &right);
  EXPECT_TRUE(host.router.captures.empty());
  // The mouse is still down after a press that captured nothing. Moving it over a widget must not
  // start a drag there; the widget hears of the pointer with the next press.
  host.onPointer(move(kMouse, 20, 20));
  EXPECT_TRUE(widget.calls.empty());
  host.onPointer(down(kMouse, 20, 20));
  EXPECT_EQ(host.focused, &left);
  EXPECT_EQ(widget.calls.size(), 1u);
}

TEST_F(ViewHostTest, APressWhoseReleaseNeverCameIsEndedByTheNextPress) {
  TextButton held("CUE");
  held.rect = {0, 0, 100, 50};
  ProbeWidget other({200, 0, 100, 50});
  ProbeView view("view", &log);
  view.widgets = {&held, &other};
  host.addView(&view, std::nullopt, false);
  host.onPointer(down(kMouse, 10, 10));
  // The mouse's release went elsewhere; its next press lands beside every widget.
  host.onPointer(down(kMouse, 500, 500));
  // The old capture is ended before the new press looks for a widget, so the button is let go even
  // though the press at (500, 500) hits none. It is let go without a click, like a cancelled
  // press.
  EXPECT_FALSE(held.pressed);
  EXPECT_TRUE(held.releasedLatch);
  EXPECT_FALSE(held.clicked);
  EXPECT_TRUE(host.router.captures.empty());
  host.onPointer(move(kMouse, 20, 20));
  host.onPointer(down(kMouse, 250, 10));
  // The captures map a pointer to its widget. The mouse now holds the new widget, so nothing of
  // the abandoned press is left under its id.
  EXPECT_EQ(host.router.captures.at(kMouse), &other);
}

TEST_F(ViewHostTest, ChangingTheViewsReleasesEveryHeldWidget) {
  TextButton cue("CUE");
  cue.rect = {0, 0, 100, 50};
  PlayButton play;
  play.rect = {0, 100, 100, 100};
  ProbeView deck("deck", &log);
  deck.widgets = {&cue, &play};
  ProbeView dialog("dialog", &log);
  host.addView(&deck, std::nullopt, false);
  // Two pointers hold two kinds of button, so the release on a change of views has to go through
  // all captures and not just the mouse's.
  host.onPointer(down(kMouse, 10, 10));
  host.onPointer(down(kFingerA, 50, 150));
  ASSERT_TRUE(cue.pressed);
  ASSERT_TRUE(play.pressed);

  // Adding a view collects the widgets again. Captures and the hovered widget are pointers into
  // the old collection, so the held widgets are released and both are cleared as part of the
  // rebuild.
  host.addView(&dialog, Rect{200, 200, 300, 200}, true);
  EXPECT_FALSE(cue.pressed) << "the deck's cue would stay held";
  EXPECT_TRUE(cue.releasedLatch);
  EXPECT_FALSE(cue.clicked) << "a rebuild is no click";
  EXPECT_FALSE(play.pressed);
  EXPECT_TRUE(host.router.captures.empty());
  EXPECT_EQ(host.router.hovered, nullptr);

  // The lifted pointers find nothing to end any more.
  cue.releasedLatch = false;
  host.onPointer(up(kMouse, 10, 10));
  EXPECT_FALSE(cue.releasedLatch);

  // Removing the view whose widget is held releases it as well.
  host.onPointer(down(kMouse, 10, 10));
  ASSERT_TRUE(cue.pressed);
  // The release has to happen while the view and its widgets still exist, because the caller may
  // destroy them as soon as removeView returns.
  host.removeView(&deck);
  EXPECT_FALSE(cue.pressed);
  // The dialog is still in the host but has no widgets, so an empty list shows that the deck's two
  // were taken out.
  EXPECT_TRUE(host.router.widgets.empty());
}

TEST_F(ViewHostTest, ViewAtFindsAModalDialogAboveAPaneAddedAfterIt) {
  ProbeWidget dialogButton({300, 300, 100, 40});
  ProbeWidget paneButton({300, 300, 100, 40});
  ProbeView dialog("dialog", &log);
  ProbeView pane("pane", &log);
  // Both buttons cover the same rectangle, and the pane is added last. By the order of adding
  // alone the pane would win; the modal flag has to put the dialog's button above it.
  dialog.widgets = {&dialogButton};
  pane.widgets = {&paneButton};
  host.addView(&dialog, Rect{200, 200, 400, 200}, true);
  host.addView(&pane, Rect{0, 0, 800, 600}, false);
  frame();
  // The dialog spans 200 to 600 across and 200 to 400 down, so (350, 320) is in both views, (50,
  // 50) in the pane alone, and x = 900 is past the content's right edge.
  EXPECT_EQ(host.viewAt({350, 320}), &dialog);
  EXPECT_EQ(host.viewAt({50, 50}), &pane);
  EXPECT_EQ(host.viewAt({900, 50}), nullptr);
  host.onPointer(down(kMouse, 350, 320));
  EXPECT_EQ(host.focused, &dialog);
  EXPECT_EQ(dialogButton.calls.size(), 1u);
  EXPECT_TRUE(paneButton.calls.empty());
}

// ---- keys, wheel, right clicks and text input ----

TEST_F(ViewHostTest, KeysGoToTheFocusedViewWheelAndClicksToTheViewUnderThePoint) {
  ProbeView left("left", &log);
  ProbeView right("right", &log);
  host.addView(&left, Rect{0, 0, 400, 600}, false);
  host.addView(&right, Rect{400, 0, 400, 600}, false);
  frame();
  const KeyInput enter = EditCommand::Enter;
  host.onKey(&enter);
  EXPECT_EQ(left.keys.size(), 1u) << "without a focused view the first one counts";
  host.focused = &right;
  host.onKey(&enter);
  // A null key is passed on to the focused view as well, and the probe records it as an empty
  // optional.
  host.onKey(nullptr);
  ASSERT_EQ(right.keys.size(), 2u);
  EXPECT_EQ(right.keys[0], enter);
  EXPECT_EQ(right.keys[1], std::nullopt);

  host.onWheel({100, 100}, 1.5f);
  host.onContextClick({150, 120});
  host.onWheel({900, 100}, 1);  // outside every view
  EXPECT_EQ(left.wheels, (std::vector<ProbeView::Wheel>{{{100, 100}, 1.5f}}));
  EXPECT_EQ(left.contextClicks, (std::vector<Point>{{150, 120}}));
  // The right view has the focus here, so its empty list shows that the wheel goes by the point
  // and not by the focus.
  EXPECT_TRUE(right.wheels.empty());
}

TEST_F(ViewHostTest, TextInputFollowsTheFocusedView) {
  EXPECT_FALSE(host.wantsTextInput()) << "no views";
  ProbeView first("first", &log);
  ProbeView search("search", &log);
  search.wantsText = true;
  host.addView(&first, std::nullopt, false);
  host.addView(&search, std::nullopt, false);
  // Nothing is focused yet, so the first view answers, and it wants no text. The search view's
  // wish counts once it has the focus.
  EXPECT_FALSE(host.wantsTextInput());
  host.focused = &search;
  EXPECT_TRUE(host.wantsTextInput());
}

// ---- the tooltip ----

TEST_F(ViewHostTest, TheTooltipShowsAfterHalfASecondOverTheSameWidget) {
  ProbeWidget play({100, 100, 100, 100}, "Play");
  ProbeWidget silent({300, 100, 100, 100});
  ProbeView view("view", &log);
  view.widgets = {&play, &silent};
  host.addView(&view, std::nullopt, false);
  // Collects the plain text calls. The probe views and widgets draw none themselves, so what is
  // found here is the tooltip.
  const auto tooltipTexts = [](const RecordingCanvas& canvas) {
    std::vector<std::string> texts;
    for (const DrawCall& call : canvas.ofKind(CallKind::Text)) texts.push_back(call.text);
    return texts;
  };

  host.onPointer(move(kMouse, 120, 130));
  frame();  // the hover time starts at this tick
  // One millisecond short of the delay, then exactly on it: at 499 ms nothing is drawn, at 500 ms
  // the tooltip is, so the limit itself counts as reached.
  clock.advance(499ms);
  EXPECT_TRUE(tooltipTexts(frame()).empty());
  clock.advance(1ms);
  EXPECT_EQ(tooltipTexts(frame()), std::vector<std::string>{"Play"});

  // Another widget restarts the count; one without a tooltip shows nothing.
  host.onPointer(move(kMouse, 320, 130));
  frame();
  clock.advance(2s);
  EXPECT_TRUE(tooltipTexts(frame()).empty());
  host.onPointer(move(kMouse, 130, 130));
  frame();
  // 400 ms and then 100 ms more. The count began again on returning to the widget; had the earlier
  // hover still counted, the tooltip would already show at the first check.
  clock.advance(400ms);
  EXPECT_TRUE(tooltipTexts(frame()).empty());
  clock.advance(100ms);
  EXPECT_EQ(tooltipTexts(frame()).size(), 1u);

  // A press hides it until the next move.
  host.onPointer(down(kMouse, 130, 130));
  host.onPointer(up(kMouse, 130, 130));
  // The pointer still rests on the widget, but the press cleared the hovered widget and the lift
  // does not set it again, so waiting is not enough.
  clock.advance(1s);
  EXPECT_TRUE(tooltipTexts(frame()).empty());
}

TEST_F(ViewHostTest, TheTooltipStaysInsideTheWindow) {
  // "Play" measures 32 units on the recording canvas, a line 16: the box is 44 x 28.
  struct Case {
    std::string name;
    Rect content;
    Point pointer;
    Point box;
  };
  // The box starts 12 right of and 20 below the pointer: (100, 100) gives (112, 120). At x = 790
  // it would pass the edge, so it moves to 800 - 44 = 756. At y = 590 it goes above with a gap of
  // 4: 590 - 28 - 4 = 558. In the 30 x 20 content both corrections turn negative, -14 and -27, and
  // are held at 0.
  const std::vector<Case> cases = {
      {"below and right of the pointer", kHost, {100, 100}, {112, 120}},
      {"near the right edge it moves left", kHost, {790, 100}, {756, 120}},
      {"near the bottom it goes above the pointer", kHost, {100, 590}, {112, 558}},
      {"never left of or above the content", {0, 0, 30, 20}, {5, 5}, {0, 0}},
  };
  for (const Case& c : cases) {
    // The widget fills the content, so the pointer is over it in each case, however near the edge.
    ProbeWidget widget(c.content, "Play");
    ProbeView view("view", &log);
    view.widgets = {&widget};
    host.addView(&view, std::nullopt, false);
    host.onPointer(move(kMouse, c.pointer.x, c.pointer.y));
    // The first frame starts the hover time and the second, a second later, draws the tooltip.
    // Both need the same content, since the box is fitted into it.
    frame(c.content);
    clock.advance(1s);
    const RecordingCanvas canvas = frame(c.content);
    const std::vector<DrawCall> fills = canvas.ofKind(CallKind::FillRect);
    const std::vector<DrawCall> texts = canvas.ofKind(CallKind::Text);
    ASSERT_GE(fills.size(), 2u) << c.name;
    ASSERT_EQ(texts.size(), 1u) << c.name;
    const Palette& colours = palette();
    // The tooltip is drawn last, so its two fills are the final ones of the frame: a full box in
    // the border colour, then one smaller by a unit on each side, which leaves a 1-unit border.
    const DrawCall& border = fills[fills.size() - 2];
    const DrawCall& inside = fills.back();
    EXPECT_EQ(border.rect, (Rect{c.box.x, c.box.y, 44, 28})) << c.name;
    EXPECT_EQ(border.color, colours.hintText) << c.name;
    EXPECT_EQ(inside.rect, (Rect{c.box.x + 1, c.box.y + 1, 42, 26})) << c.name;
    EXPECT_EQ(inside.color, colours.tooltipBackground) << c.name;
    EXPECT_EQ(texts[0].points[0], (Point{c.box.x + 6, c.box.y + 6})) << c.name;
    EXPECT_EQ(texts[0].color, colours.text) << c.name;
    host.removeView(&view);
  }
}

TEST_F(ViewHostTest, ATooltipWiderThanTheWindowIsBrokenIntoLinesInsideIt) {
  // 27 characters, 216 units: wider than the 188 a 200-unit window leaves inside the box. The
  // first five words take 184, the last goes to a second line: the box is 196 x 44.
  const std::string tip = "one two three four five six";
  struct Case {
    std::string name;
    Point pointer;
    Point box;
  };
  // At the pointer's right the box would start at 162, so it moves to 200 - 196 = 4. From y = 20
  // it starts at 40 and ends at 84, inside the 100 units. From y = 80 it would end at 144, so it
  // goes above: 80 - 44 - 4 = 32.
  const std::vector<Case> cases = {
      {"moved left to fit", {150, 20}, {4, 40}},
      {"moved left and above the pointer", {150, 80}, {4, 32}},
  };
  const Rect content{0, 0, 200, 100};
  for (const Case& c : cases) {
    ProbeWidget widget(content, tip);
    ProbeView view("view", &log);
    view.widgets = {&widget};
    host.addView(&view, std::nullopt, false);
    host.onPointer(move(kMouse, c.pointer.x, c.pointer.y));
    frame(content);
    clock.advance(1s);
    const RecordingCanvas canvas = frame(content);
    const std::vector<DrawCall> fills = canvas.ofKind(CallKind::FillRect);
    const std::vector<DrawCall> texts = canvas.ofKind(CallKind::Text);
    ASSERT_GE(fills.size(), 2u) << c.name;
    EXPECT_EQ(fills[fills.size() - 2].rect, (Rect{c.box.x, c.box.y, 196, 44})) << c.name;
    ASSERT_EQ(texts.size(), 2u) << c.name;
    EXPECT_EQ(texts[0].text, "one two three four five") << c.name;
    EXPECT_EQ(texts[0].points[0], (Point{c.box.x + 6, c.box.y + 6})) << c.name;
    EXPECT_EQ(texts[1].text, "six") << c.name;
    // The second line starts one line height of 16 below the first: 6 + 16 = 22 from the top of
    // the box.
    EXPECT_EQ(texts[1].points[0], (Point{c.box.x + 6, c.box.y + 22})) << c.name;
    host.removeView(&view);
  }
}

// ---- the focus frame ----

// The four 2-unit strips inside the rectangle, in the focus colour.
std::vector<Rect> focusStrips(const Rect& r) {
  // Top, bottom, left, right: the tests compare whole lists, so this order has to match the order
  // in which the host draws the strips. The strips overlap in the corners.
  return {{r.x, r.y, r.w, 2}, {r.x, r.y + r.h - 2, r.w, 2}, {r.x, r.y, 2, r.h},
          {r.x + r.w - 2, r.y, 2, r.h}};
}

// Picks out the focus frame by its colour, so other fills of the frame do not disturb the
// comparison.
std::vector<Rect> focusFills(const RecordingCanvas& canvas) {
  std::vector<Rect> strips;
  for (const DrawCall& call : canvas.ofKind(CallKind::FillRect))
    if (call.color == palette().focusOutline) strips.push_back(call.rect);
  return strips;
}

TEST_F(ViewHostTest, TheFocusFrameNeedsTwoPanes) {
  ProbeView single("single", &log);
  host.addView(&single, std::nullopt, false);
  EXPECT_TRUE(focusFills(frame()).empty()) << "a window of one view";
  host.removeView(&single);

  ProbeView left("left", &log);
  ProbeView right("right", &log);
  host.addView(&left, Rect{0, 0, 400, 600}, false);
  EXPECT_TRUE(focusFills(frame()).empty()) << "one pane";
  host.addView(&right, Rect{400, 0, 400, 600}, false);
  EXPECT_EQ(focusFills(frame()), focusStrips({0, 0, 400, 600})) << "the first pane by default";
  host.focused = &right;
  EXPECT_EQ(focusFills(frame()), focusStrips({400, 0, 400, 600}));

  // A view without a requested rectangle is no pane and gets no frame.
  ProbeView whole("whole", &log);
  host.addView(&whole, std::nullopt, false);
  host.focused = &whole;
  // Two panes are still there, so the number of panes is not what hides the frame: the focused
  // view itself has to be a pane.
  EXPECT_TRUE(focusFills(frame()).empty());
}

TEST_F(ViewHostTest, AModalDialogCoversTheFocusFrame) {
  ProbeView left("left", &log);
  ProbeView right("right", &log);
  ProbeView dialog("dialog", &log);
  // A colour of its own lets the dialog's fill be told apart from the strips in the list below.
  constexpr Color kDialogFill = 0xFF123456;
  dialog.fill = kDialogFill;
  host.addView(&left, Rect{0, 0, 400, 600}, false);
  host.addView(&right, Rect{400, 0, 400, 600}, false);
  host.addView(&dialog, Rect{100, 100, 600, 400}, true);
  const RecordingCanvas canvas = frame();
  std::vector<Color> order;
  for (const DrawCall& call : canvas.ofKind(CallKind::FillRect))
    if (call.color == palette().focusOutline || call.color == kDialogFill)
      order.push_back(call.color);
  const Color f = palette().focusOutline;
  // Four strips, then the dialog: the frame belongs to the left pane, the default, and is drawn
  // before the modal views so that they lie over it.
  EXPECT_EQ(order, (std::vector<Color>{f, f, f, f, kDialogFill}));

  // The dialog itself is no pane: focusing it shows no frame.
  host.focused = &dialog;
  EXPECT_TRUE(focusFills(frame()).empty());
}

// ---- the watermark ----

TEST_F(ViewHostTest, TheWatermarkFillsTheLargestFreeAreaWhenItIsLargeEnough) {
  struct Case {
    std::string name;
    Rect content;
    Rect pane;
    std::optional<Rect> logo;
  };
  // The logo keeps 24 units free on each side, so a free 400 x 200 leaves 352 x 152. The width is
  // the smallest of the free width, the free height times the logo's aspect ratio, and 560. In
  // 1000 x 800 that is min(952, 1989, 560) = 560, centred at (1000 - 560) / 2 = 220.
  const std::vector<Case> cases = {
      // A free 400 x 200: min(352, 152 x 2.6454546, 560) = 352 wide, centred.
      {"a free 400 x 200", {0, 0, 400, 300}, {0, 200, 400, 100},
       Rect{24, (200 - 352 / 2.6454546f) / 2, 352, 352 / 2.6454546f}},
      // A free 300 x 100: min(252, 137.56, 560) is below 160.
      {"a free 300 x 100", {0, 0, 300, 200}, {0, 100, 300, 100}, std::nullopt},
      // Never wider than 560.
      {"a free 1000 x 800", {0, 0, 1000, 900}, {0, 800, 1000, 100},
       Rect{220, (800 - 560 / 2.6454546f) / 2, 560, 560 / 2.6454546f}},
      {"no free cell", {0, 0, 300, 200}, {0, 0, 300, 200}, std::nullopt},
  };
  for (const Case& c : cases) {
    ProbeView pane("pane", &log);
    host.addView(&pane, c.pane, false);
    const RecordingCanvas canvas = frame(c.content);
    const std::vector<DrawCall> logos = canvas.ofKind(CallKind::Logo);
    // The host is reused from case to case, and cases with and without a logo alternate, so the
    // flag must be worked out anew in each frame and not stay set.
    EXPECT_EQ(host.logoShown, c.logo.has_value()) << c.name;
    if (c.logo) {
      ASSERT_EQ(logos.size(), 1u) << c.name;
      EXPECT_NEAR(logos[0].rect.x, c.logo->x, 1e-3) << c.name;
      EXPECT_NEAR(logos[0].rect.y, c.logo->y, 1e-3) << c.name;
      EXPECT_NEAR(logos[0].rect.w, c.logo->w, 1e-3) << c.name;
      EXPECT_NEAR(logos[0].rect.h, c.logo->h, 1e-3) << c.name;
      EXPECT_EQ(logos[0].color, 56u) << c.name << ": the logo's alpha";
      EXPECT_EQ(canvas.calls.front().kind, CallKind::Logo) << c.name << ": drawn first";
    } else {
      EXPECT_TRUE(logos.empty()) << c.name;
    }
    host.removeView(&pane);
  }
}

TEST_F(ViewHostTest, NoWatermarkWithoutPanes) {
  ProbeView whole("whole", &log);
  ProbeView dialog("dialog", &log);
  host.addView(&whole, std::nullopt, false);
  host.addView(&dialog, Rect{0, 0, 100, 100}, true);  // a modal dialog is no pane
  EXPECT_TRUE(frame().ofKind(CallKind::Logo).empty());
  EXPECT_FALSE(host.logoShown);
}

TEST_F(ViewHostTest, TheWatermarkLooksInTheArrangeArea) {
  ProbeView pane("pane", &log);
  host.addView(&pane, Rect{0, 0, 10, 10}, false);
  // This area lies wholly outside the content and away from the pane, so all of its 400 x 200 is
  // free. The logo is then 352 wide as in the first case above, at x = 1000 + 24.
  host.arrangeArea = Rect{1000, 1000, 400, 200};
  frame();
  ASSERT_TRUE(host.logoShown);
  EXPECT_NEAR(host.logoRect.x, 1024, 1e-3);
  EXPECT_NEAR(host.logoRect.w, 352, 1e-3);
}

// ---- where the arranging mode takes over ----

TEST_F(ViewHostTest, WhileArrangingTheViewsGetNoInputAndNoFrameOrTooltipIsDrawn) {
  ProbeWidget widget({0, 0, 400, 600}, "Play");
  ProbeView left("left", &log);
  ProbeView right("right", &log);
  left.widgets = {&widget};
  left.wantsText = true;
  host.addView(&left, Rect{0, 0, 400, 600}, false);
  host.addView(&right, Rect{400, 0, 400, 600}, false);
  host.onPointer(move(kMouse, 100, 100));
  frame();
  clock.advance(1s);
  ASSERT_FALSE(focusFills(frame()).empty());
  ASSERT_FALSE(frame().ofKind(CallKind::Text).empty()) << "the tooltip before arranging";

  int doneCalls = 0;
  // The mode is switched on by setting the callbacks directly, and the Done callback merely
  // counts. The host thus stays in the mode after the click, which the checks below rely on.
  host.arranging = ArrangeCallbacks{[](const View&, const Rect&) {}, [&] { ++doneCalls; },
                                    [] { return std::string("Done"); }};
  host.arrangeArea = Rect{0, 0, 800, 500};
  const RecordingCanvas canvas = frame();
  EXPECT_TRUE(focusFills(canvas).empty());
  // The Done button's label is recorded as fitted text, a different kind of call, so the plain
  // text calls stay empty although the button is drawn.
  EXPECT_TRUE(canvas.ofKind(CallKind::Text).empty()) << "the tooltip while arranging";
  // Centred in the arrange area and 12 below its top: (800 - 180) / 2 = 310.
  EXPECT_EQ(host.doneButton.rect, (Rect{310, 12, 180, 48}));
  EXPECT_EQ(host.doneButton.label, "Done");

  const KeyInput key = EditCommand::Enter;
  host.onKey(&key);
  host.onWheel({100, 100}, 1);
  host.onContextClick({100, 100});
  host.onPointer(down(kMouse, 100, 100));
  EXPECT_TRUE(left.keys.empty());
  EXPECT_TRUE(left.wheels.empty());
  EXPECT_TRUE(left.contextClicks.empty());
  EXPECT_TRUE(widget.calls.empty());
  // The left view wants text and, being first, counts as focused, so it is the mode alone that
  // turns text input off.
  EXPECT_FALSE(host.wantsTextInput());

  // The Done button's click ends arranging through the callback, once.
  host.doneButton.clicked = true;
  // The first frame takes the click and clears it; the second shows that the callback is not
  // called again.
  frame();
  frame();
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(host.doneButton.clicked);

  // The pane being dragged is laid out where it would go.
  host.dragActive = true;
  host.drag.pane = &right;
  host.drag.proposed = Rect{420, 30, 300, 300};
  frame();
  EXPECT_EQ(right.laidOut, (Rect{420, 30, 300, 300}));
  // The callbacks are dropped without stopArranging(), which would also end the drag. The drag
  // flag stays set, so the layout must check the mode as well before using the proposed rectangle.
  host.arranging.reset();
  frame();
  EXPECT_EQ(right.laidOut, (Rect{400, 0, 400, 600})) << "a drag counts only while arranging";
}

}  // namespace
}  // namespace zel::player_ui::sdl
