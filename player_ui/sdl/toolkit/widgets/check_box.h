#pragma once

#include <string>

#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// A box with a label that a press and release inside it ticks or clears.
class CheckBox : public Widget {
 public:
  CheckBox() = default;
  explicit CheckBox(std::string label);

  void press(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  std::string label;     // UTF-8
  bool checked = false;  // the view may set it; doing so does not set changed
  bool pressed = false;
  bool changed = false;  // latch: the user flipped checked
};

}  // namespace zel::player_ui::sdl
