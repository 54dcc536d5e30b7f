#pragma once

#include <optional>

#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// A vertical control from 0 at the bottom to 1 at the top. The knob's centre follows the pointer;
// half a knob at each end is the end of travel. Two presses at most 400 ms apart make a double
// press. With a meter, a two-channel level meter shows in its groove under a see-through knob.
class Fader : public Widget {
 public:
  explicit Fader(ClockFunction clock);

  void press(Point p) override;
  void drag(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  // Shows a value that came from elsewhere (a controller); sets no latch.
  void setValue(float v);

  ClockFunction clock;
  std::optional<SteadyTime> lastPress;  // a press that may become the first of a double press
  bool doublePressed = false;           // latch: the second of two presses at most 400 ms apart
  float value = 1.0f;                   // [0, 1], 1 at the top
  bool pressed = false;                 // a press or drag is in progress
  float meterLeft = 0;                  // linear peak levels, set by the view every frame
  float meterRight = 0;
  bool clip = false;  // the meter's clip lamp
  bool hasMeter = false;

 private:
  void setFromPoint(Point p);
};

}  // namespace zel::player_ui::sdl
