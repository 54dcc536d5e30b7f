#pragma once

#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// The deck's play button. It acts at the moment it is pressed, not on release, so a release
// outside never cancels it.
class PlayButton : public Widget {
 public:
  void press(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  // Returns the click latch and clears it.
  bool takeClicked();

  bool pressed = false;
  bool clicked = false;  // latch: the button was pressed
  bool playing = false;  // set by the deck view every frame from the deck's state
};

}  // namespace zel::player_ui::sdl
