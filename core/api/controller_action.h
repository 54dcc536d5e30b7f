#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::core::api {

// What a controller's knob, fader, wheel or button does. The numbers are fixed: mapping files
// name the actions by word (deck.play, ...), and the word table is indexed by these numbers.
// Every action from deckPlay to deckScratch acts on one deck; the others on none.
enum class ControllerAction : std::uint8_t {
  shift = 0,             // switches the controller's shift layer; never reaches the user interface
  deckPlay = 1,          // pressed: play or pause
  deckCue = 2,           // pressed, released: the held cue button
  deckLoad = 3,          // pressed: load the library's selected track
  deckKeylock = 4,       // pressed: toggle keylock
  deckHeadphones = 5,    // pressed: toggle the headphone cue
  deckBendDown = 6,      // pressed, released: nudge down while held
  deckBendUp = 7,        // pressed, released: nudge up while held
  deckPitch = 8,         // value 0..1
  deckVolume = 9,        // value 0..1
  deckHeadphoneLevel = 10,  // value 0..1
  deckSeek = 11,         // delta
  deckJog = 12,          // delta
  deckScratchTouch = 13,  // pressed, released: touch of a jog wheel's top
  deckScratch = 14,      // turns while touched, else delta
  mixerCrossfader = 15,  // value 0..1
  libraryMove = 16,      // delta
};

inline constexpr std::size_t controllerActionCount = 17;

// True for the actions that carry a deck (deckPlay to deckScratch).
constexpr bool actsOnDeck(ControllerAction action) {
  return action >= ControllerAction::deckPlay && action <= ControllerAction::deckScratch;
}

}  // namespace zel::core::api
