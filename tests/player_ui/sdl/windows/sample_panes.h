/*
 * Gives windows under test something realistic to show: two views that own real widgets as members
 * and one that paints text rows straight onto the canvas. The constructors set fixed sample
 * values, layout derives rectangles from the one the view is given, and draw paints from those
 * rectangles, so a layout must come before the first draw. The widget views hand out pointers to
 * their own members, so a view has to outlive whatever collected them. Ticks do nothing, which
 * keeps the sample values as the constructors left them.
 */
#pragma once

// Views of real widgets laid out like the program's screens, for the screenshots of windows of
// panes: a player's controls, a mixer's, and the rows of a track list.

#include <string>
#include <utility>
#include <vector>

#include "player_ui/sdl/toolkit/draw/color.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/widgets/check_box.h"
#include "player_ui/sdl/toolkit/widgets/clock_function.h"
#include "player_ui/sdl/toolkit/widgets/fader.h"
#include "player_ui/sdl/toolkit/widgets/play_button.h"
#include "player_ui/sdl/toolkit/widgets/slider.h"
#include "player_ui/sdl/toolkit/widgets/stepper.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

// A view laid out like a player's controls: play and cue, a pitch fader, a keylock box, a
// stepper and a position slider.
class PlayerControls : public View {
 public:
  // The pitch fader is the only widget here built with a clock, so the clock can be moved into it.
  explicit PlayerControls(ClockFunction clock) : pitch(std::move(clock)) {
    cue.tooltip = "Cue";
    keylock.checked = true;
    position.setValue(0.3f);
    position.fill = rgba(20, 130, 235);
    pitch.setValue(0.6f);
  }
  void layout(const Rect& r) override {
    // Play and cue hang from the bottom edge: 80 high and starting 96 above it, they leave a
    // margin of 16.
    play.rect = {r.x + 16, r.y + r.h - 96, 96, 80};
    cue.rect = {r.x + 124, r.y + r.h - 96, 96, 80};
    load.rect = {r.x + 16, r.y + 16, 120, 40};
    position.rect = {r.x + 16, r.y + 72, r.w - 100, 32};
    // The fader ends 112 above the bottom, 16 clear of the row of play and cue. With r.h = 500 it
    // runs from 72 to 388 and the buttons start at 404; a height below 184 would make it negative.
    pitch.rect = {r.x + r.w - 60, r.y + 72, 44, r.h - 184};
    keylock.rect = {r.x + 16, r.y + 120, 160, 32};
    key.rect = {r.x + 16, r.y + 168, 160, 40};
  }
  void collectWidgets(std::vector<Widget*>& widgets) override {
    // The order counts where widgets overlap, since the host treats the one collected last as the
    // topmost.
    widgets.insert(widgets.end(), {&play, &cue, &load, &position, &pitch, &keylock, &key});
  }
  void tick() override {}
  void draw(Canvas& canvas) override {
    for (Widget* widget : std::vector<Widget*>{&play, &cue, &load, &position, &pitch, &keylock,
                                               &key})
      widget->draw(canvas);
  }

  PlayButton play;
  TextButton cue{"CUE"};
  TextButton load{"Load"};
  Slider position;
  Fader pitch;
  CheckBox keylock{"Keylock"};
  Stepper key{-12, 12, 0};
};

// A view laid out like a mixer: two channel faders with meters, a crossfader and two buttons.
class MixerControls : public View {
 public:
  // Both faders need the clock, so it is copied into each instead of moved.
  explicit MixerControls(ClockFunction clock) : left(clock), right(clock) {
    for (Fader* fader : {&left, &right}) fader->hasMeter = true;
    left.meterLeft = 0.7f;
    left.meterRight = 0.5f;
    right.setValue(0.45f);
    right.meterLeft = 0.2f;
    right.meterRight = 0.25f;
    headphones.lampOn = true;
    headphones.hasLamp = true;
  }
  void layout(const Rect& r) override {
    // The channel faders end 74 above the bottom edge, 16 clear of the crossfader, which starts 58
    // above it.
    left.rect = {r.x + 24, r.y + 16, 48, r.h - 90};
    right.rect = {r.x + r.w - 72, r.y + 16, 48, r.h - 90};
    crossfader.rect = {r.x + 24, r.y + r.h - 58, r.w - 48, 40};
    // Half the width of 120 is taken off the middle to centre the button.
    headphones.rect = {r.x + r.w / 2 - 60, r.y + 16, 120, 56};
    record.rect = {r.x + r.w / 2 - 60, r.y + 88, 120, 40};
  }
  void collectWidgets(std::vector<Widget*>& widgets) override {
    widgets.insert(widgets.end(), {&left, &right, &crossfader, &headphones, &record});
  }
  void tick() override {}
  void draw(Canvas& canvas) override {
    for (Widget* widget : std::vector<Widget*>{&left, &right, &crossfader, &headphones, &record})
      widget->draw(canvas);
  }

  Fader left;
  Fader right;
  Slider crossfader;
  TextButton headphones{"Head"};
  TextButton record{"Record"};
};

// A view drawn like the library's track list: a header and rows of tracks, without widgets.
class TrackRows : public View {
 public:
  // There are no widgets to place, so the rectangle is only kept for draw.
  void layout(const Rect& r) override { rect = r; }
  void collectWidgets(std::vector<Widget*>&) override {}
  void tick() override {}
  void draw(Canvas& canvas) override {
    const Palette& colours = palette();
    constexpr float kRow = 26;
    canvas.fillRect({rect.x, rect.y, rect.w, kRow}, colours.headerBase);
    canvas.drawText({rect.x + 10, rect.y + 4}, "Title", colours.labelText);
    canvas.drawText({rect.x + rect.w / 2, rect.y + 4}, "Artist", colours.labelText);
    const std::vector<std::pair<std::string, std::string>> tracks = {
        {"Night Drive", "Mara Velden"},  {"Copper Sky", "The Lowlands"},
        {"Tidal", "Oskar Brenn"},        {"Second Wind", "Juno Park"},
        {"Glass Harbour", "Mara Velden"}, {"Lanterns", "Ilse & Teo"},
        {"Afterglow", "The Lowlands"},   {"Slow Orbit", "Oskar Brenn"},
        {"Paper Moons", "Juno Park"},    {"Meridian", "Ilse & Teo"},
        {"Undertow", "Mara Velden"},     {"Blue Hour", "The Lowlands"},
        {"Saltwater", "Oskar Brenn"},    {"Northern Line", "Juno Park"},
    };
    float y = rect.y + kRow;
    // Only whole rows are drawn. In a height of 100 the header takes 26, rows start at 26 and 52,
    // and a third would end at 104, so it is left out; all 14 tracks need 390.
    for (std::size_t i = 0; i < tracks.size() && y + kRow <= rect.y + rect.h; ++i, y += kRow) {
      canvas.fillRect({rect.x, y, rect.w, kRow}, i % 2 == 0 ? colours.rowEven : colours.rowOdd);
      canvas.drawText({rect.x + 10, y + 4}, tracks[i].first, colours.text);
      canvas.drawText({rect.x + rect.w / 2, y + 4}, tracks[i].second, colours.secondaryText);
    }
  }

  Rect rect;
};

}  // namespace zel::player_ui::sdl
