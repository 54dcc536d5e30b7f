#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// The keyboard actions of a player, all made with Left Alt; the deck view carries them out.
enum class DeckAction : std::uint8_t {
  PlayPause = 0,        // P
  Cue = 1,              // C, pressed and released with the key
  Load = 2,             // L: load the selected library track
  SeekBack = 3,         // Left: 0.06 s back
  SeekForward = 4,      // Right: 0.06 s forward
  SeekBackLong = 5,     // Shift+Left: 10 s back
  SeekForwardLong = 6,  // Shift+Right: 10 s forward
  PitchUp = 7,          // Up: +0.02
  PitchDown = 8,        // Down: -0.02
  PitchUpLarge = 9,     // Shift+Up: +0.1
  PitchDownLarge = 10,  // Shift+Down: -0.1
};

struct DeckShortcut {
  DeckAction action = DeckAction::PlayPause;
  bool pressed = true;  // false for a key release (only Cue has one)

  bool operator==(const DeckShortcut&) const = default;
};

}  // namespace zel::player_ui::sdl
