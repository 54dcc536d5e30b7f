#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// A view framed as a pane of the one window: a 1-unit border, and a title bar (30 units, less
// when the pane is lower) when the frame has a title or a close button. Keys, the wheel, right
// clicks and the text-input wish pass to the framed view unchanged.
class PaneFrame : public View {
 public:
  // The inner view is not owned. Either function may be empty: no title, no close button.
  PaneFrame(View* inner, std::function<std::string()> title, std::function<void()> onClose);

  void layout(const Rect& r) override;
  void collectWidgets(std::vector<Widget*>& widgets) override;
  void tick() override;
  void draw(Canvas& canvas) override;
  bool wantsTextInput() const override;
  void onKey(const KeyInput* key) override;
  void onWheel(Point p, float amount) override;
  void onContextClick(Point p) override;

  View* inner;
  std::function<std::string()> title;
  std::function<void()> onClose;
  Rect titleRect;
  Rect frameRect;
  TextButton closeButton{"\u00D7"};

 private:
  void drawCloseButton(Canvas& canvas) const;
};

// A pane frame with a title and no close button (the library's pane in the one window).
std::unique_ptr<PaneFrame> makePaneFrame(View* inner, std::function<std::string()> title);

}  // namespace zel::player_ui::sdl
