#pragma once

// A DJ controller for one deck, played through the real controller hub on the MIDI system without
// hardware: its mapping file is written at test time, its messages go in on the input port and
// its lights come back on the output port.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/api/controllers.h"
#include "core/control/midi_message.h"
#include "player_ui/sdl/views/deck_view.h"
#include "tests/support/fake_midi_system.h"
#include "tests/support/temp_dir.h"

namespace zel::test {

// The controls of the mapping: buttons are notes, the rest control changes on channel 1.
namespace pad {
inline constexpr std::uint8_t play = 1;  // also the playing light
inline constexpr std::uint8_t cue = 2;   // also the cue light
inline constexpr std::uint8_t load = 3;
inline constexpr std::uint8_t keylock = 4;
inline constexpr std::uint8_t headphones = 5;  // also the headphone light
inline constexpr std::uint8_t bendDown = 6;
inline constexpr std::uint8_t bendUp = 7;
inline constexpr std::uint8_t scratchTouch = 13;
inline constexpr std::uint8_t pitch = 8;  // absolute
inline constexpr std::uint8_t volume = 9;
inline constexpr std::uint8_t headphoneLevel = 10;
inline constexpr std::uint8_t seek = 11;  // relative
inline constexpr std::uint8_t jog = 12;
inline constexpr std::uint8_t scratch = 14;  // relative, 128 ticks a turn
inline constexpr std::uint32_t ticksPerTurn = 128;
}  // namespace pad

class TestController {
 public:
  TestController();
  ~TestController();

  void press(std::uint8_t note);
  void release(std::uint8_t note);
  void move(std::uint8_t control, std::uint8_t value);  // an absolute control, 0..127
  void turn(std::uint8_t control, int delta);           // a relative control, -64..63

  // Hands the events the hub queued to the view of the first deck, as the main loop does.
  void handTo(player_ui::sdl::DeckView& view);
  // Sends the view's lights as the main loop does every frame.
  void showLights(const player_ui::sdl::DeckView& view, bool blinkOn);
  // The light messages sent since the last call.
  std::vector<core::control::MidiMessage> takeLights();

 private:
  void deliver(const core::control::MidiMessage& message);

  TempDir dir_;
  std::shared_ptr<FakeMidi> midi_ = std::make_shared<FakeMidi>();
  std::unique_ptr<core::api::Controllers> hub_;
  std::size_t lightsSeen_ = 0;
};

}  // namespace zel::test
