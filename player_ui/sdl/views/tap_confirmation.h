#pragma once

#include <chrono>

#include "player_ui/sdl/toolkit/widgets/clock_function.h"

namespace zel::player_ui::sdl {

// The tap-again confirmation of a button that destroys something (remove missing tracks, delete a
// playlist): the first tap only arms it, a second tap before the deadline confirms. After the
// deadline the button reads as before and the next tap arms it again.
struct TapConfirmation {
  TapConfirmation(ClockFunction clock, std::chrono::milliseconds duration);

  // True when this tap confirms (and disarms); otherwise arms with a fresh deadline.
  bool tap();
  void disarm() { armed = false; }
  // Armed and the deadline not passed: the button shows its confirmation text.
  bool waiting() const;

  ClockFunction clock;
  std::chrono::milliseconds duration;
  SteadyTime deadline{};
  bool armed = false;
};

}  // namespace zel::player_ui::sdl
