#pragma once

#include <chrono>
#include <functional>

namespace zel::player_ui::sdl {

// A point of the monotonic steady clock, in nanoseconds.
using SteadyTime = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;

// Reads the current time. The application hands out copies of one that reads the steady clock;
// tests give a clock they move by hand, so timed behaviour is checked without waiting.
using ClockFunction = std::function<SteadyTime()>;

// A clock function that reads the steady clock.
inline ClockFunction steadyClock() {
  return [] {
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now());
  };
}

}  // namespace zel::player_ui::sdl
