#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "player_ui/sdl/toolkit/widgets/clock_function.h"

namespace zel::player_ui::sdl {

// A short message a view shows for a while: the library view's status line, the deck view's
// notices. It holds the translation key; the view shows the key's translation while active.
struct TimedNotice {
  TimedNotice(ClockFunction clock, std::int64_t durationMs);

  // Shows the key for the duration from now, replacing any notice still showing.
  void show(std::string_view key);
  bool active() const;

  ClockFunction clock;
  const std::int64_t durationMs;
  std::string_view key;  // a translation key with static storage; empty: no notice
  SteadyTime expiry{};
};

}  // namespace zel::player_ui::sdl
