#pragma once

// The two sides of the crossfader as two scrolling lanes of band peaks around a fixed now-line, so
// that the beats of the deck on side A and of the deck on side B can be lined up by eye. Each lane
// spans 6 seconds of real time at its deck's current tempo, the present in the middle: the track's
// low, mid and high peaks as columns of coloured bars (dimmer where already played), the cue point
// as an orange line and a label naming the deck. The lanes are stacked with time running to the
// right, or side by side with time running down; a small button in the top right corner turns
// them. UI thread only.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "player_ui/sdl/toolkit/translations/translator.h"
#include "player_ui/sdl/toolkit/widgets/text_button.h"
#include "player_ui/sdl/views/beat_sides.h"
#include "player_ui/sdl/windows/view.h"

namespace zel::player_ui::sdl {

class BeatView : public View {
 public:
  using SidesSource = std::function<BeatSides()>;

  static constexpr double kLaneSeconds = 6;  // of real time, across a lane's whole length
  static constexpr float kMargin = 6;        // around the lanes and between them

  // peaksPerSecond: track-peak entries per second of track, the output rate / 256. An empty
  // source shows two empty lanes.
  BeatView(Translator& translator, SidesSource sidesSource, double peaksPerSecond);

  void layout(const Rect& r) override;
  void collectWidgets(std::vector<Widget*>& widgets) override;
  void tick() override;
  void draw(Canvas& canvas) override;

  // The window layouts set the orientation they stored; lays the lanes out again.
  void setVertical(bool on);

  std::optional<BeatSide> sideA;  // as fetched in the last tick
  std::optional<BeatSide> sideB;
  Rect viewRect;
  Rect laneA;
  Rect laneB;
  bool vertical = false;  // lanes side by side, time running down; else stacked, time to the right
  TextButton turnButton{""};  // its icon shows the orientation a click gives

 private:
  void layoutLanes();
  void updateTurnButton();
  void drawSide(Canvas& canvas, const Rect& lane, std::string_view letter,
                const std::optional<BeatSide>& side);
  void drawTrack(Canvas& canvas, const Rect& inner, const BeatSide& side);
  void drawLabel(Canvas& canvas, const Rect& lane, const Rect& inner, std::string_view letter,
                 const std::optional<BeatSide>& side);

  Translator& translator_;
  SidesSource sidesSource_;
  double peaksPerSecond_;
};

}  // namespace zel::player_ui::sdl
