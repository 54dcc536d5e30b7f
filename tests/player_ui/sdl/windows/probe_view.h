#pragma once

// Views and a widget for the view host's tests that note what reaches them, in one log shared by
// every view of a test, so the order of calls across views can be checked.

#include <optional>
#include <string>
#include <vector>

#include "player_ui/sdl/input/key_input.h"
#include "player_ui/sdl/toolkit/draw/canvas.h"
#include "player_ui/sdl/toolkit/widgets/widget.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// A widget that notes every press, drag and release with its point.
struct ProbeWidget : Widget {
  explicit ProbeWidget(Rect r, std::string text = {}) {
    rect = r;
    tooltip = std::move(text);
  }
  void press(Point p) override { calls.push_back({'p', p}); }
  void drag(Point p) override { calls.push_back({'d', p}); }
  void release(Point p) override { calls.push_back({'r', p}); }

  struct Call {
    char kind;  // 'p' press, 'd' drag, 'r' release
    Point at;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

// A view that notes its calls ("<name>.layout", ".collect", ".tick", ".draw") in a shared log
// and keeps the input it receives. Its widgets are laid out where the test put them.
class ProbeView : public View {
 public:
  ProbeView(std::string viewName, std::vector<std::string>* sharedLog)
      : name(std::move(viewName)), log(sharedLog) {}

  void layout(const Rect& r) override {
    laidOut = r;
    note("layout");
  }
  void collectWidgets(std::vector<Widget*>& list) override {
    note("collect");
    list.insert(list.end(), widgets.begin(), widgets.end());
  }
  void tick() override { note("tick"); }
  void draw(Canvas& canvas) override {
    note("draw");
    if (fill) canvas.fillRect(laidOut, *fill);
    for (Widget* widget : widgets) widget->draw(canvas);
  }
  bool wantsTextInput() const override { return wantsText; }
  void onKey(const KeyInput* key) override {
    keys.push_back(key == nullptr ? std::nullopt : std::optional<KeyInput>(*key));
  }
  void onWheel(Point p, float amount) override { wheels.push_back({p, amount}); }
  void onContextClick(Point p) override { contextClicks.push_back(p); }

  std::string name;
  std::vector<std::string>* log;
  std::vector<Widget*> widgets;  // not owned
  std::optional<Color> fill;     // drawn over the whole view when set
  bool wantsText = false;
  Rect laidOut;
  std::vector<std::optional<KeyInput>> keys;
  struct Wheel {
    Point at;
    float amount;
    bool operator==(const Wheel&) const = default;
  };
  std::vector<Wheel> wheels;
  std::vector<Point> contextClicks;

 private:
  void note(const char* what) {
    if (log != nullptr) log->push_back(name + "." + what);
  }
};

}  // namespace zel::player_ui::sdl
