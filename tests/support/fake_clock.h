#pragma once

#include <chrono>

#include "player_ui/sdl/toolkit/widgets/clock_function.h"

namespace zel::test {

using player_ui::sdl::ClockFunction;
using player_ui::sdl::SteadyTime;

// A steady clock that moves only when the test moves it, so timed widget behaviour is checked to
// the nanosecond without waiting.
struct FakeClock {
  SteadyTime now{std::chrono::seconds(1000)};

  ClockFunction function() {
    return [this] { return now; };
  }
  void advance(std::chrono::nanoseconds step) { now += step; }
};

}  // namespace zel::test
