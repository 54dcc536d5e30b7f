#pragma once

// Every screen of the program: the deck, mixer, beat, library and playlist views, the dialogs and
// the pane frames around views in the one window. A view host lays its views out, ticks and
// draws them once per frame, in that order, and hands them the window's input. UI thread only.

#include <vector>

#include "player_ui/sdl/input/key_input.h"
#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/draw/point.h"
#include "player_ui/sdl/toolkit/draw/rect.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

class View {
 public:
  virtual ~View() = default;

  // The view's rectangle for this frame; the view places its widgets in it.
  virtual void layout(const Rect& rect) = 0;
  // Appends the view's widgets, bottom first: a widget appended later lies on top. Views own
  // their widgets as members; the pointers stay valid until the view leaves its host.
  virtual void collectWidgets(std::vector<Widget*>& widgets) = 0;
  // Once per frame, after layout: read and clear the widgets' latches, talk to the engine and the
  // library, update texts.
  virtual void tick() = 0;
  virtual void draw(Canvas& canvas) = 0;

  // Whether a text field of the view has the keyboard focus (the window then takes typed text).
  virtual bool wantsTextInput() const { return false; }
  // May be null.
  virtual void onKey(const KeyInput*) {}
  // A wheel step over the view: notches, positive away from the user.
  virtual void onWheel(Point, float /*amount*/) {}
  // A right click over the view.
  virtual void onContextClick(Point) {}
};

}  // namespace zel::player_ui::sdl
