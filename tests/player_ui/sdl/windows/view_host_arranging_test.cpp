// The view host's arranging mode driven as the user drives it: panes dragged and resized with
// the mouse and with fingers, snapped, refused where they would overlap, a drag the system
// cancels, the arrow keys, the Done button, and what is drawn over the panes meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/windows/view_host.h"
#include "tests/player_ui/sdl/windows/pointer_steps.h"
#include "tests/player_ui/sdl/windows/probe_view.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::CallKind;
using test::DrawCall;
using test::RecordingCanvas;

constexpr Rect kWindow{0, 0, 1000, 600};

// The panes: two side by side under the Done button, one below the first.
constexpr Rect kLeft{10, 70, 300, 300};
constexpr Rect kRight{400, 70, 300, 300};
constexpr Rect kBottom{10, 400, 200, 150};
constexpr Rect kDone{410, 12, 180, 48};

// The overlay's colours.
constexpr Color kVeil = 0x6E000000;
constexpr Color kGridLine = 0x16FFFFFF;
constexpr Color kFits = 0xFF5AC846;
constexpr Color kOverlaps = 0xFF323CE6;
constexpr Color kSelected = 0xFFFFBE78;
constexpr Color kPane = 0xFFEB8214;

struct Change {
  const View* pane;
  Rect rect;
  bool operator==(const Change&) const = default;
};

class ArrangingTest : public ::testing::Test {
 protected:
  ArrangingTest() {
    host.addView(&left, kLeft, false);
    host.addView(&right, kRight, false);
    host.addView(&bottom, kBottom, false);
    host.startArranging(callbacks());
    frame();
  }

  ArrangeCallbacks callbacks() {
    return ArrangeCallbacks{
        [this](const View& pane, const Rect& rect) { changes.push_back({&pane, rect}); },
        [this] {
          ++doneCalls;
          host.stopArranging();
        },
        [] { return std::string("Done"); }};
  }

  RecordingCanvas frame() {
    host.layout(kWindow);
    host.tick();
    RecordingCanvas canvas;
    host.draw(canvas);
    return canvas;
  }

  std::optional<Rect> requested(const View& view) const {
    for (const HostEntry& entry : host.entries)
      if (entry.view == &view) return entry.requested;
    return std::nullopt;
  }

  void key(EditCommand command) {
    const KeyInput input = command;
    host.onKey(&input);
  }

  ProbeView left{"left", nullptr};
  ProbeView right{"right", nullptr};
  ProbeView bottom{"bottom", nullptr};
  ViewHost host;
  std::vector<Change> changes;
  int doneCalls = 0;
};

// The fills of one colour, in drawing order.
std::vector<Rect> fillsIn(const RecordingCanvas& canvas, Color colour) {
  std::vector<Rect> fills;
  for (const DrawCall& call : canvas.ofKind(CallKind::FillRect))
    if (call.color == colour) fills.push_back(call.rect);
  return fills;
}

// The outline the overlay draws inside a pane: top, bottom, left and right strips.
std::vector<Rect> outline(const Rect& r, float t) {
  return {{r.x, r.y, r.w, t}, {r.x, r.y + r.h - t, r.w, t}, {r.x, r.y, t, r.h},
          {r.x + r.w - t, r.y, t, r.h}};
}

// ---- starting, stopping and selecting ----

TEST_F(ArrangingTest, StartingSelectsTheFirstPaneAndTabWalksThemRound) {
  EXPECT_TRUE(host.arranging.has_value());
  EXPECT_EQ(host.selectedPane, &left);
  EXPECT_EQ(host.doneButton.rect, kDone);
  EXPECT_EQ(host.doneButton.label, "Done");
  key(EditCommand::Tab);
  EXPECT_EQ(host.selectedPane, &right);
  key(EditCommand::Tab);
  key(EditCommand::Tab);
  EXPECT_EQ(host.selectedPane, &left) << "past the last pane back to the first";
  key(EditCommand::ShiftTab);
  EXPECT_EQ(host.selectedPane, &bottom) << "backward from the first to the last";

  // A view without a requested rectangle (a dialog over the whole window) is no pane.
  ProbeView whole("whole", nullptr);
  host.addView(&whole, std::nullopt, false);
  key(EditCommand::Tab);
  EXPECT_EQ(host.selectedPane, &left);

  host.removeView(&left);
  key(EditCommand::ShiftTab);
  EXPECT_EQ(host.selectedPane, &bottom) << "the selected pane gone: the last, backward";
}

TEST_F(ArrangingTest, StartingLetsHeldWidgetsGoAndStoppingEndsEverything) {
  host.stopArranging();
  ProbeWidget held({20, 80, 50, 50});
  left.widgets = {&held};
  host.rebuildWidgets();
  host.onPointer(down(kFingerA, 30, 90));
  ASSERT_EQ(held.calls.size(), 1u);

  host.startArranging(callbacks());
  // The finger's lift would reach the arranging, not the widget: it is let go at once.
  ASSERT_EQ(held.calls.size(), 2u);
  EXPECT_EQ(held.calls[1].kind, 'r');
  EXPECT_FALSE(held.rect.contains(held.calls[1].at.x, held.calls[1].at.y));

  frame();
  host.onPointer(down(kMouse, 100, 100));
  ASSERT_TRUE(host.dragActive);
  host.stopArranging();
  EXPECT_FALSE(host.arranging.has_value());
  EXPECT_FALSE(host.dragActive);
  EXPECT_TRUE(host.doneButton.rect.empty());
  EXPECT_TRUE(fillsIn(frame(), kVeil).empty());
  EXPECT_EQ(left.laidOut, kLeft);
}

// ---- dragging with the pointer ----

TEST_F(ArrangingTest, ADraggedPaneSnapsToANeighboursEdgeOrElseToTheGrid) {
  struct Case {
    std::string name;
    float dx;
    float dy;
    Rect dropped;
  };
  const std::vector<Case> cases = {
      // The left pane's right edge 10 units short of the right pane: touching it.
      {"within 12 units of the neighbour", 80, 0, {100, 70, 300, 300}},
      {"13 units away: on the 5-unit grid", 77, 13, {85, 85, 300, 300}},
      {"to the window's top-left corner", -8, -62, {0, 0, 300, 300}},
  };
  for (const Case& c : cases) {
    host.setRequestedRect(&left, kLeft);
    changes.clear();
    frame();
    host.onPointer(down(kMouse, 100, 100));
    host.onPointer(move(kMouse, 100 + c.dx, 100 + c.dy));
    EXPECT_EQ(host.drag.proposed, c.dropped) << c.name;
    EXPECT_TRUE(host.drag.fits) << c.name;
    frame();
    EXPECT_EQ(left.laidOut, c.dropped) << c.name << ": shown where it would go";
    host.onPointer(up(kMouse, 100 + c.dx, 100 + c.dy));
    EXPECT_FALSE(host.dragActive) << c.name;
    EXPECT_EQ(requested(left), c.dropped) << c.name;
    EXPECT_EQ(changes, (std::vector<Change>{{&left, c.dropped}})) << c.name;
  }
}

TEST_F(ArrangingTest, ADropOntoAnotherPaneIsRefusedAndShownRed) {
  host.onPointer(down(kMouse, 100, 100));
  host.onPointer(move(kMouse, 300, 100));
  // The left edge snaps to the bottom pane's right edge at 210; the right edge lies in the
  // right-hand pane.
  EXPECT_EQ(host.drag.proposed, (Rect{210, 70, 300, 300}));
  EXPECT_FALSE(host.drag.fits);
  const RecordingCanvas canvas = frame();
  EXPECT_EQ(fillsIn(canvas, kOverlaps), outline({210, 70, 300, 300}, 2));
  EXPECT_TRUE(fillsIn(canvas, kFits).empty());
  EXPECT_TRUE(fillsIn(canvas, kSelected).empty()) << "no selection outline during a drag";

  host.onPointer(up(kMouse, 300, 100));
  EXPECT_EQ(requested(left), kLeft);
  EXPECT_TRUE(changes.empty());
  frame();
  EXPECT_EQ(left.laidOut, kLeft) << "back where it was";
}

TEST_F(ArrangingTest, ResizingAtTheCornerSnapsAndStopsAt120By100) {
  // Inside the bottom-right 32 x 32 corner of the left pane, whose corner is at (310, 370).
  host.onPointer(down(kMouse, 300, 360));
  ASSERT_TRUE(host.drag.resize);
  host.onPointer(move(kMouse, 382, 360));
  EXPECT_EQ(host.drag.proposed, (Rect{10, 70, 390, 300})) << "the right edge on the neighbour";
  host.onPointer(move(kMouse, 50, 150));
  EXPECT_EQ(host.drag.proposed, (Rect{10, 70, 120, 100})) << "no smaller than 120 x 100";
  host.onPointer(up(kMouse, 50, 150));
  EXPECT_EQ(requested(left), (Rect{10, 70, 120, 100}));

  // One unit outside the corner moves the pane instead.
  frame();
  host.onPointer(down(kMouse, 10 + 120 - 33, 70 + 100 - 5));
  EXPECT_FALSE(host.drag.resize);
}

TEST_F(ArrangingTest, ACancelledDragLeavesThePaneUnchanged) {
  host.onPointer(down(kFingerA, 100, 100));
  host.onPointer(move(kFingerA, 160, 130));
  frame();
  EXPECT_NE(left.laidOut, kLeft);
  host.onPointer(cancel(kFingerA, 160, 130));
  EXPECT_FALSE(host.dragActive);
  EXPECT_EQ(requested(left), kLeft);
  EXPECT_TRUE(changes.empty());
  frame();
  EXPECT_EQ(left.laidOut, kLeft);
}

TEST_F(ArrangingTest, CancelledPressesLeaveThePaneAndNeverClickDone) {
  host.onPointer(down(kMouse, 100, 100));
  host.onPointer(move(kMouse, 160, 130));
  host.onPointer(down(kFingerA, 500, 30));
  host.cancelPresses();
  EXPECT_FALSE(host.dragActive);
  EXPECT_FALSE(host.donePressed);
  host.onPointer(up(kFingerA, 500, 30));
  frame();
  EXPECT_EQ(left.laidOut, kLeft);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(doneCalls, 0);
}

TEST_F(ArrangingTest, OneDragAtATimeAndATapStoresThePanesOwnPlace) {
  host.onPointer(down(kFingerA, 100, 100));
  host.onPointer(down(kFingerB, 500, 100));
  host.onPointer(move(kFingerB, 600, 300));
  host.onPointer(up(kFingerB, 600, 300));
  EXPECT_EQ(host.drag.pane, &left);
  EXPECT_TRUE(host.dragActive) << "the second finger changed nothing";
  EXPECT_TRUE(changes.empty());
  // Lifted without moving: the pane is dropped on its own place, which the application stores.
  host.onPointer(up(kFingerA, 100, 100));
  EXPECT_EQ(changes, (std::vector<Change>{{&left, kLeft}}));
  EXPECT_EQ(host.selectedPane, &left);

  // A press on no pane grabs nothing.
  host.onPointer(down(kMouse, 900, 500));
  EXPECT_FALSE(host.dragActive);
}

TEST_F(ArrangingTest, TheDraggedPaneIsDrawnAboveTheOtherPanesButUnderADialog) {
  std::vector<std::string> log;
  ProbeView dialog("dialog", &log);
  for (ProbeView* view : {&left, &right, &bottom}) view->log = &log;
  host.addView(&dialog, Rect{300, 200, 400, 200}, true);
  host.onPointer(down(kMouse, 100, 100));
  host.onPointer(move(kMouse, 200, 100));
  log.clear();
  frame();
  const std::vector<std::string> drawn = {"right.draw", "bottom.draw", "left.draw",
                                          "dialog.draw"};
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), drawn);

  host.onPointer(up(kMouse, 200, 100));
  log.clear();
  frame();
  const std::vector<std::string> dropped = {"left.draw", "right.draw", "bottom.draw",
                                            "dialog.draw"};
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), dropped)
      << "the order of adding again once dropped";
}

TEST_F(ArrangingTest, APaneRemovedWhileDraggedEndsTheDrag) {
  host.onPointer(down(kMouse, 100, 100));
  host.removeView(&left);
  EXPECT_FALSE(host.dragActive);
  host.onPointer(up(kMouse, 150, 100));
  EXPECT_TRUE(changes.empty());
}

// ---- the Done button ----

TEST_F(ArrangingTest, TheDoneButtonEndsArrangingWhenReleasedOverIt) {
  host.onPointer(down(kFingerA, 500, 30));
  EXPECT_TRUE(host.doneButton.pressed);
  host.onPointer(down(kFingerB, 100, 100));
  EXPECT_FALSE(host.dragActive) << "no drag while the button is held";
  host.onPointer(up(kFingerA, 510, 40));
  frame();
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(host.arranging.has_value());
}

TEST_F(ArrangingTest, ACancelledOrSlidOffPressOfDoneNeverClicks) {
  host.onPointer(down(kFingerA, 500, 30));
  host.onPointer(cancel(kFingerA, 500, 30));
  frame();
  host.onPointer(down(kMouse, 500, 30));
  host.onPointer(up(kMouse, 500, 200));
  frame();
  EXPECT_EQ(doneCalls, 0);
  EXPECT_FALSE(host.doneButton.pressed);
  // Escape ends it as well.
  key(EditCommand::Escape);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(host.arranging.has_value());
}

// ---- the keys ----

TEST_F(ArrangingTest, ArrowKeysMoveAndResizeTheSelectedPaneWhereItFits) {
  struct Case {
    std::string name;
    Rect start;
    EditCommand command;
    Rect expected;  // the start again: refused
  };
  const std::vector<Case> cases = {
      {"Right: one unit", kLeft, EditCommand::Right, {11, 70, 300, 300}},
      {"Shift+Right: ten units when there is room", kLeft, EditCommand::ShiftRight,
       {20, 70, 300, 300}},
      {"Shift+Up", kLeft, EditCommand::ShiftUp, {10, 60, 300, 300}},
      {"Down into the pane below: refused", {10, 100, 300, 300}, EditCommand::Down,
       {10, 100, 300, 300}},
      {"Shift+Right into the neighbour: refused", {95, 70, 300, 300}, EditCommand::ShiftRight,
       {95, 70, 300, 300}},
      {"Left out of the window: refused", {0, 70, 300, 300}, EditCommand::Left,
       {0, 70, 300, 300}},
      {"Ctrl+Right: one unit wider", kLeft, EditCommand::CtrlRight, {10, 70, 301, 300}},
      {"Ctrl+Shift+Up: ten units lower", kLeft, EditCommand::CtrlShiftUp, {10, 70, 300, 290}},
      {"Ctrl+Left on a pane 120 wide: refused", {10, 70, 120, 300}, EditCommand::CtrlLeft,
       {10, 70, 120, 300}},
      {"Ctrl+Up on a pane 100 high: refused", {10, 70, 300, 100}, EditCommand::CtrlUp,
       {10, 70, 300, 100}},
      {"Page Down is no arrow", kLeft, EditCommand::PageDown, kLeft},
  };
  for (const Case& c : cases) {
    host.setRequestedRect(&left, c.start);
    host.selectedPane = &left;
    changes.clear();
    key(c.command);
    EXPECT_EQ(requested(left), c.expected) << c.name;
    const std::vector<Change> expected =
        c.expected == c.start ? std::vector<Change>{} : std::vector<Change>{{&left, c.expected}};
    EXPECT_EQ(changes, expected) << c.name;
  }
}

TEST_F(ArrangingTest, KeysDoNothingDuringADragOrWithoutAnEditingCommand) {
  host.onPointer(down(kMouse, 100, 100));
  key(EditCommand::Right);
  host.onPointer(cancel(kMouse, 100, 100));
  const KeyInput text = std::string("d");
  host.onKey(&text);
  host.onKey(nullptr);
  EXPECT_EQ(requested(left), kLeft);
  EXPECT_EQ(host.selectedPane, &left);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(left.keys.empty()) << "no view hears a key while arranging";
}

// ---- the overlay ----

TEST_F(ArrangingTest, TheOverlayVeilsTheWindowAndOutlinesEveryPane) {
  host.arrangeArea = Rect{0, 0, 1000, 590};
  const RecordingCanvas canvas = frame();
  const std::vector<DrawCall> fills = canvas.ofKind(CallKind::FillRect);
  // The veil after the views, over the arrange area.
  const auto veil =
      std::ranges::find_if(fills, [](const DrawCall& c) { return c.color == kVeil; });
  ASSERT_NE(veil, fills.end());
  EXPECT_EQ(veil->rect, (Rect{0, 0, 1000, 590}));

  // Grid lines every 20 units: 51 across (0 to 1000), 30 down (0 to 580).
  const std::vector<Rect> grid = fillsIn(canvas, kGridLine);
  const auto vertical = std::ranges::count_if(grid, [](const Rect& r) { return r.w == 1; });
  EXPECT_EQ(vertical, 51);
  EXPECT_EQ(grid.size() - static_cast<std::size_t>(vertical), 30u);
  EXPECT_EQ(grid.front(), (Rect{0, 0, 1, 590}));
  EXPECT_EQ(grid.back(), (Rect{0, 580, 1000, 1}));

  // The selected pane in light blue, 4 units; the others in blue, 2 units; each with the
  // resize handle in its corner.
  EXPECT_EQ(fillsIn(canvas, kSelected), outline(kLeft, 4));
  std::vector<Rect> others = outline(kRight, 2);
  for (const Rect& strip : outline(kBottom, 2)) others.push_back(strip);
  EXPECT_EQ(fillsIn(canvas, kPane), others);
  const std::vector<DrawCall> handles = canvas.ofKind(CallKind::FillTriangle);
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_EQ(handles[0].color, kSelected);
  EXPECT_EQ(handles[0].points[0], (Point{310, 338}));
  EXPECT_EQ(handles[0].points[1], (Point{310, 370}));
  EXPECT_EQ(handles[0].points[2], (Point{278, 370}));

  // The Done button last, centred at the top of the area.
  const std::vector<DrawCall> texts = canvas.ofKind(CallKind::TextFitted);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().text, "Done");
  EXPECT_TRUE(test::within(test::boundsOf(texts.back()), kDone));

  // A pane that fits where it is dragged is outlined green.
  host.onPointer(down(kMouse, 500, 100));
  host.onPointer(move(kMouse, 540, 100));
  const RecordingCanvas dragging = frame();
  EXPECT_EQ(fillsIn(dragging, kFits), outline({440, 70, 300, 300}, 2));
  EXPECT_TRUE(fillsIn(dragging, kSelected).empty());
}

}  // namespace
}  // namespace zel::player_ui::sdl
