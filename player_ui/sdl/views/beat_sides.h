#pragma once

#include <optional>

#include "player_ui/sdl/views/beat_side.h"

namespace zel::player_ui::sdl {

// The decks the beat view's two lanes show: the first deck on each side of the crossfader, in
// deck order; a side without a deck is empty. Built anew every time the view ticks.
struct BeatSides {
  std::optional<BeatSide> sideA;
  std::optional<BeatSide> sideB;
};

}  // namespace zel::player_ui::sdl
