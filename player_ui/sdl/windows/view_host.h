#pragma once

// The views of one window: their rectangles, the frame's layout, tick and draw in that order,
// the keyboard focus, the widgets collected for the pointer routing, the tooltip of the widget
// under the mouse, the focus frame around the focused pane when the window shows several, and
// the wide logo as a watermark in the largest empty part of a window of panes. Modal dialogs are
// views added as modal: drawn and hit above the others. The arranging mode, in which the user
// moves and resizes panes by hand, takes over the pointer, the keys and the overlay while
// `arranging` is set. UI thread only.

#include <optional>
#include <vector>

#include "player_ui/sdl/input/key_input.h"
#include "player_ui/sdl/input/pointer_event.h"
#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/edit_command.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"
#include "player_ui/sdl/windows/arrange_callbacks.h"
#include "player_ui/sdl/windows/host_entry.h"
#include "player_ui/sdl/windows/pane_drag.h"
#include "player_ui/sdl/windows/pointer_router.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class ViewHost {
 public:
  static constexpr std::int64_t kTooltipDelayMs = 500;
  static constexpr std::uint8_t kWatermarkAlpha = 56;

  ViewHost();

  // Views come and go only through these two; each collects the widgets afresh. Adding a view
  // that is already there changes nothing.
  void addView(View* view, std::optional<Rect> requested, bool modal);
  void removeView(View* view);
  // Sets or clears the rectangle the view is asked to take; the widgets stay as collected.
  void setRequestedRect(View* view, std::optional<Rect> requested);
  std::optional<Rect> viewRect(const View* view) const;
  bool contains(const View* view) const;
  // The topmost view whose laid-out rectangle holds the point: modal dialogs first.
  View* viewAt(Point p) const;

  // One frame, in this order.
  void layout(const Rect& rect);
  void tick();
  void draw(Canvas& canvas);

  void onPointer(const PointerEvent& event);
  // Ends the presses of every pointer, or of the one given, as a touch the system took away:
  // each held widget gets its release away from every widget (a held hold or cue button lets
  // go, nothing counts as a click), and a pane being arranged stays where it was.
  void cancelPresses(std::optional<PointerId> only = std::nullopt);
  void onKey(const KeyInput* key);
  void onWheel(Point p, float amount);
  void onContextClick(Point p);
  bool wantsTextInput() const;

  // The arranging mode, in which the user moves and resizes the panes by hand: every pointer and
  // key goes to the arranging, a veil and a grid lie over the views, and a Done button ends it.
  // Starting again replaces the callbacks of a running arranging mode.
  void startArranging(ArrangeCallbacks callbacks);
  void stopArranging();
  // The pane after the selected one in adding order (before it when backward), wrapping round;
  // the first (the last) when none is selected or the selected one has gone.
  void selectNextPane(bool backward);
  // Moves the selected pane by an arrow key (10 units with Shift), or resizes it with Ctrl, when
  // it stays inside the area, keeps the smallest pane size and overlaps no other pane.
  void nudgeSelectedPane(EditCommand command);

  // Ends every pointer capture (each held widget gets its release away from every widget, so
  // nothing is left held), empties the router and collects the widgets of every view again.
  void rebuildWidgets();
  // The entries that are not modal, then the modal ones, each group in the order of adding.
  std::vector<const HostEntry*> drawOrder() const;

  std::vector<HostEntry> entries;  // in the order the views were added
  PointerRouter router;
  View* focused = nullptr;  // null: the first entry's view counts as focused
  Rect hostRect;            // the window's content at the last layout
  std::optional<Rect> arrangeArea;  // where panes are arranged; none: hostRect
  Rect logoRect;
  bool logoShown = false;
  std::optional<ArrangeCallbacks> arranging;  // set while the user arranges the panes
  PaneDrag drag;
  bool dragActive = false;
  TextButton doneButton{""};  // ends the arranging mode
  PointerId donePointer;      // the pointer that pressed the Done button
  bool donePressed = false;
  View* selectedPane = nullptr;  // the pane selected while arranging
  ClockFunction clock;
  Widget* tooltipWidget = nullptr;  // the widget whose hover time is being counted
  SteadyTime hoverStart{};

 private:
  // What the watermark's place was last found for.
  struct LogoInputs {
    Rect area;
    std::vector<Rect> panes;
    bool operator==(const LogoInputs&) const = default;
  };
  std::optional<LogoInputs> logoInputs_;

  HostEntry* entryOf(const View* view);
  const HostEntry* entryOf(const View* view) const;
  View* focusTarget() const;
  // Panes: entries with a requested rectangle that are not modal.
  std::vector<Rect> paneRects() const;
  Rect arrangingArea() const { return arrangeArea.value_or(hostRect); }
  // Finds the watermark's place anew only when the area or a pane has moved: the search over
  // the whole window is the costliest part of a frame's layout, and panes rarely move.
  void placeLogo();
  void drawFocusFrame(Canvas& canvas) const;
  void drawTooltip(Canvas& canvas);

  // The arranging mode's own handling of the pointer and the keys, and what it draws over the
  // views; only called while arranging.
  void arrangePointer(const PointerEvent& event);
  void grabPane(const PointerEvent& event);
  void dragPane(const PointerEvent& event);
  void dropPane(const PointerEvent& event);
  void endDonePress();
  void arrangeKey(const KeyInput* key);
  void drawArrangeOverlay(Canvas& canvas);
  // The panes' rectangles other than the given pane's: laid out, or requested.
  std::vector<Rect> otherPaneRects(const View* pane, bool requested) const;
  // Tells the application where a pane went.
  void reportRect(const View& pane, const Rect& rect);
};

}  // namespace zel::player_ui::sdl
