#pragma once

// Drives one view as its window would: pointer input through a real view host (so presses reach
// the widget on top, and an open drop-down takes the whole view), then each frame the host's
// layout, tick and draw, the drawing recorded.

#include "player_ui/sdl/input/pointer_event.h"
#include "player_ui/sdl/windows/view.h"
#include "player_ui/sdl/windows/view_host.h"
#include "tests/player_ui/sdl/views/widget_taps.h"
#include "tests/support/recording_canvas.h"

namespace zel::test {

class ViewDriver {
 public:
  ViewDriver(player_ui::sdl::View& view, player_ui::sdl::Rect area) : area(area) {
    host.addView(&view, std::nullopt, false);
  }

  // One frame: layout, tick, draw; `canvas` holds this frame's drawing only.
  void frame() {
    host.layout(area);
    host.tick();
    canvas.calls.clear();
    host.draw(canvas);
  }

  void press(player_ui::sdl::Point p) { pointer(player_ui::sdl::PointerPhase::Down, p); }
  void move(player_ui::sdl::Point p) { pointer(player_ui::sdl::PointerPhase::Move, p); }
  void release(player_ui::sdl::Point p) { pointer(player_ui::sdl::PointerPhase::Up, p); }
  void click(player_ui::sdl::Point p) {
    press(p);
    release(p);
  }

  player_ui::sdl::ViewHost host;
  RecordingCanvas canvas;
  player_ui::sdl::Rect area;

 private:
  void pointer(player_ui::sdl::PointerPhase phase, player_ui::sdl::Point p) {
    host.onPointer(player_ui::sdl::PointerEvent{{}, phase, p.x, p.y});
  }
};

}  // namespace zel::test
