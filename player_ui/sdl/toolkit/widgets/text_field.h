#pragma once

#include <string>
#include <string_view>

#include "player_ui/sdl/toolkit/widgets/edit_command.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// The one-line text input of the filter, tag and name fields. It has no caret to move and no
// selection: typing appends at the end, Backspace takes the last character away and Escape
// empties the field. A press gives it the keyboard focus; the owning view takes the focus from
// its other fields when it sees pressedLatch.
class TextField : public Widget {
 public:
  TextField() = default;
  explicit TextField(std::string placeholder);

  // Focuses the field; the field never unfocuses itself.
  void press(Point p) override;
  void draw(Canvas& canvas) override;

  // Typed text or one editing key for the focused field; an unfocused field ignores both. Each
  // returns whether the text changed, so the view acts only on a real change.
  bool applyInput(std::string_view typed);
  bool applyInput(EditCommand command);

  std::string placeholder;    // UTF-8, shown in the hint colour while the text is empty
  std::string text;           // UTF-8
  bool focused = false;
  bool pressedLatch = false;  // latch: the field was pressed
};

}  // namespace zel::player_ui::sdl
