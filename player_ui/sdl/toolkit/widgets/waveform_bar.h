#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "player_ui/sdl/toolkit/widgets/widget.h"

namespace zel::player_ui::sdl {

// A deck's overview waveform: one bar per slice of the track, amber where it has been played,
// blue ahead, grey where it has not been loaded yet, with a red cue marker and a white position
// line. Pressing or dragging on it asks for a seek there.
class WaveformBar : public Widget {
 public:
  // Takes the peaks over and sets the display range: the quietest 5 % of the track draws as empty
  // bars and its loudest part fills the height.
  void setPeaks(std::vector<std::uint8_t> values);
  void setPosition(float fraction);
  void setLoadProgress(float fraction);

  void press(Point p) override;
  void drag(Point p) override;
  void release(Point p) override;
  void draw(Canvas& canvas) override;

  std::vector<std::uint8_t> peaks;  // the whole track, start to end; empty when none is known
  std::optional<float> cue;         // fraction of the track; none without a cue
  std::optional<float> seekRequest;  // latch: the fraction of the track the user asked to seek to
  std::uint8_t floor = 0;           // the peak value drawn as an empty bar
  std::uint8_t top = 255;           // the peak value drawn as a full bar
  float loadProgress = 1;           // [0, 1], the part of the track loaded so far
  float position = 0;               // [0, 1], the play position
  bool dragging = false;            // a press on the bar is in progress

 private:
  void seekToPoint(Point p);
};

}  // namespace zel::player_ui::sdl
