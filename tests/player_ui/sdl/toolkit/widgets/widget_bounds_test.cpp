/*
 * Builds widgets in chosen states, draws each into a recording canvas and checks the bounds of
 * what it painted against the rectangle it was given. A table pairs a name with a factory; the
 * test crosses that table with a list of rectangles, so a new case is tried at every size without
 * further code. Nothing is rendered to a window: the check works on recorded calls, and a failure
 * reports the case, the size and the offending bounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"
#include "player_ui/sdl/toolkit/widgets/check_box.h"
#include "player_ui/sdl/toolkit/widgets/fader.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/widgets/slider.h"
#include "player_ui/sdl/toolkit/widgets/stepper.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/toolkit/widgets/text_field.h"
#include "player_ui/sdl/toolkit/widgets/waveform_bar.h"
#include "tests/support/recording_canvas.h"

namespace zel::player_ui::sdl {
namespace {

using test::DrawCall;
using test::RecordingCanvas;

// Views draw their widgets side by side; a widget that paints outside its rectangle paints over
// its neighbours. Every widget in a range of states and sizes keeps to its own.
TEST(WidgetBounds, EveryWidgetDrawsInsideItsRectangle) {
  // Declared before the table because the fader factories capture it by reference, so it must
  // outlive every call to them.
  test::FakeClock clock;
  struct Case {
    std::string name;
    // A factory, not a finished widget: each rectangle gets a fresh one, so no state from an
    // earlier drawing carries over. It also keeps the case copyable, which the braced vector below
    // needs and a unique_ptr member would prevent.
    std::function<std::unique_ptr<Widget>()> make;
  };
  const std::vector<Case> cases = {
      {"button", [] { return std::make_unique<TextButton>("Load"); }},
      {"button with a long label",
       [] { return std::make_unique<TextButton>(std::string(60, 'w')); }},
      {"button with icon and lamp",
       [] {
         auto b = std::make_unique<TextButton>("Filter");
         b->icon = ButtonIcon::ClearFilter;
         b->hasLamp = true;
         b->lampOn = true;
         return b;
       }},
      {"lamp button",
       [] {
         auto b = std::make_unique<TextButton>("");
         b->hasLamp = true;
         b->lampOn = true;
         return b;
       }},
      {"icon button",
       [] {
         auto b = std::make_unique<TextButton>("");
         b->icon = ButtonIcon::StackedBars;
         return b;
       }},
      {"play button",
       [] {
         auto b = std::make_unique<PlayButton>();
         b->playing = true;
         return b;
       }},
      {"ticked check box",
       [] {
         auto b = std::make_unique<CheckBox>("Cue-Load with a long label");
         b->checked = true;
         return b;
       }},
      {"fader at the top", [&clock] { return std::make_unique<Fader>(clock.function()); }},
      {"fader at the bottom with a meter",
       [&clock] {
         auto f = std::make_unique<Fader>(clock.function());
         f->setValue(0);
         f->hasMeter = true;
         f->meterLeft = 1;
         f->meterRight = 0.3f;
         f->clip = true;
         return f;
       }},
      {"slider with a fill at the right",
       [] {
         auto s = std::make_unique<Slider>();
         s->fill = rgba(20, 130, 235);
         s->setValue(1);
         return s;
       }},
      {"stepper", [] { return std::make_unique<Stepper>(1, 60, 5); }},
      {"focused text field with a long text",
       [] {
         auto f = std::make_unique<TextField>("Search");
         // At 276 units, the widest rectangle, 80 letters would fit only if each took under 3.45
         // units.
         f->text = std::string(80, 'm');
         f->focused = true;
         return f;
       }},
      {"text field showing its placeholder", [] { return std::make_unique<TextField>("Artist"); }},
      {"waveform bar without peaks", [] { return std::make_unique<WaveformBar>(); }},
      {"waveform bar at the end with a cue",
       [] {
         auto w = std::make_unique<WaveformBar>();
         std::vector<std::uint8_t> peaks;
         // Four ramps from 0 to 255 (i = 300 gives 44), more points than any rectangle here has
         // units of width.
         for (int i = 0; i < 1024; ++i) peaks.push_back(static_cast<std::uint8_t>(i % 256));
         w->setPeaks(std::move(peaks));
         w->setPosition(1);
         w->setLoadProgress(0.5f);
         w->cue = 0.5f;
         return w;
       }},
  };
  // Tall, squarish, wide and small shapes. The first three lie away from the origin, so a widget
  // that ignored its rectangle's x and y would fail there.
  const Rect rects[] = {{8, 332, 56, 154}, {100, 254, 100, 70}, {12, 198, 276, 44},
                        {0, 0, 48, 26}};
  for (const Case& c : cases) {
    for (const Rect& r : rects) {
      const std::unique_ptr<Widget> widget = c.make();
      widget->rect = r;
      RecordingCanvas canvas;
      widget->draw(canvas);
      // Without this, a widget that painted nothing would pass, as the loop below would have no
      // calls to check.
      EXPECT_FALSE(canvas.painted().empty()) << c.name;
      for (const DrawCall& call : canvas.painted()) {
        const Rect b = test::boundsOf(call);
        EXPECT_TRUE(test::within(b, r))
            << c.name << " in " << r.w << "x" << r.h << ": " << static_cast<int>(call.kind)
            << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h;
      }
    }
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
