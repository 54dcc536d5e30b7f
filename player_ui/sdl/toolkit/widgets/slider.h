#pragma once

#include <optional>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// A horizontal control from 0 at the left to 1 at the right; the knob's centre follows the
// pointer.
class Slider : public Widget {
 public:
  void press(Point p) override;
  void drag(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  // Shows a value that came from elsewhere (the engine, a controller, a fade); sets no latch.
  void setValue(float v);

  float value = 0.5f;  // [0, 1], 0 at the left; a new slider stands in the middle
  bool pressed = false;
  bool changed = false;       // latch: the pointer changed the value
  std::optional<Color> fill;  // fills the groove up to the knob's centre; none for no fill

 private:
  void setFromPoint(Point p);
};

}  // namespace zel::player_ui::sdl
