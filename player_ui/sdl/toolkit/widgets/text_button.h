#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// The icons a text button can show before its label.
enum class ButtonIcon : std::uint8_t {
  None = 0,
  ClearFilter = 1,    // the funnel with a cross
  StackedBars = 2,    // two bars, one above the other
  SideBySideBars = 3,  // two bars next to each other
};

// A push button with a label, an optional icon and an optional lamp. The owning view sets the
// label, colours, icon, lamp and enabled state directly and reads and clears the three latches.
class TextButton : public Widget {
 public:
  explicit TextButton(std::string label);

  void setLabel(std::string label);
  void setEnabled(bool enabled);

  // Only an enabled button takes a press.
  void press(Point p) override;
  // A click needs the release inside the button and the button still enabled; every press that
  // ends, inside or outside, sets releasedLatch so a held action always ends.
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  // For an action held with the button: takes both latches and calls `onPress` when a press
  // began and `onRelease` when one ended, in the order that ends in the button's state now. A
  // release and a new press that fall between two takes (a quick second press on a busy frame)
  // end in the press, not in the release while the button is held.
  template <class Press, class Release>
  void takeHeld(Press onPress, Release onRelease) {
    const bool began = std::exchange(pressedLatch, false);
    const bool ended = std::exchange(releasedLatch, false);
    bool held = heldWhenTaken_;
    if (held && ended) {
      onRelease();
      held = false;
    }
    if (!held && (began || pressed)) {
      onPress();
      held = true;
    }
    if (held && !pressed) onRelease();
    heldWhenTaken_ = pressed;
  }

  std::string label;               // UTF-8
  std::optional<Color> face;       // replaces the theme's face colour
  std::optional<Color> textColor;  // replaces the theme's text and icon colour
  ButtonIcon icon = ButtonIcon::None;
  bool lampOn = false;
  bool hasLamp = false;
  bool highlighted = false;    // accent face
  bool enabled = true;
  bool pressed = false;        // a press is in progress
  bool clicked = false;        // latch: the last press ended with a release inside the button
  bool pressedLatch = false;   // latch: the button was pressed (set at the moment of pressing)
  bool releasedLatch = false;  // latch: a press of the button ended, inside or outside

 private:
  bool heldWhenTaken_ = false;  // takeHeld: a press was in progress at the last take
};

}  // namespace zel::player_ui::sdl
