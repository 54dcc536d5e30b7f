#pragma once

// A message laid over part of a view until the user taps it away: a title, a text and a hint,
// each wrapped into the panel's width and drawn at the owner's text scale, or smaller where that
// does not fit (in height, or a word wider than a line), so that a long message is read whole
// instead of cut off. The owning view gives it
// its rectangle only while the message shows (an empty one takes no press and draws nothing) and
// reads and clears the click latch. UI thread only.

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

class NoticePanel : public Widget {
 public:
  void press(Point p) override;
  // A tap needs its release inside the panel.
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  std::string title;  // UTF-8
  std::string text;
  std::string hint;
  Color fill = fixedColors.displayBackground;
  Color titleColor = fixedColors.displayText;
  Color textColor = fixedColors.noticeText;
  Color hintColor = fixedColors.noticeHint;
  float textScale = 1;    // the owner's; the panel's own scale is at most this
  bool pressed = false;   // a press is in progress
  bool clicked = false;   // latch: the last press ended with a release inside

 private:
  // The lines as drawn, found again only when what they depend on changed.
  struct Fitted {
    float width = -1, height = -1, ownerScale = 0;
    std::string title, text, hint;
    float scale = 1;
    std::vector<std::string> titleLines, textLines, hintLines;
  };

  void fit(Canvas& canvas);

  Fitted fitted_;
};

}  // namespace zel::player_ui::sdl
