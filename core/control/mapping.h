#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/controller_action.h"

namespace zel::core::control {

// How a control's messages become values.
enum class ControlMode : std::uint8_t {
  button = 0,      // press and release
  absolute = 1,    // one 7-bit position
  absolute14 = 2,  // 14-bit position: the high part on controller n, the low part on n + 32
  relative = 3,    // signed steps: 1..63 forward, 64..127 back by 64..1
};

// What a controller light shows. The value is also the byte index in a deck's light state.
enum class LightKind : std::uint8_t {
  playing = 0,
  cue = 1,
  headphones = 2,
};

// The message of a `midi = { type, channel, number }` table.
struct MidiBinding {
  std::uint8_t type = 0;     // 0 note, 1 control change
  std::int32_t channel = 1;  // 1..16
  std::uint8_t number = 0;   // 0..127

  bool operator==(const MidiBinding&) const = default;
};

// One [[control]] entry of a mapping file.
struct MappingControl {
  std::uint8_t type = 0;     // 0 note, 1 control change
  std::int32_t channel = 1;  // 1..16, as written in the file
  std::uint8_t number = 0;   // 0..127
  api::ControllerAction action = api::ControllerAction::shift;
  std::optional<std::uint64_t> deck;  // deck index from 0; present exactly for the deck actions
  ControlMode mode = ControlMode::button;
  bool shift = false;   // acts only while the shift layer is on
  bool invert = false;  // the value runs the other way
  std::uint32_t ticks_per_turn = 0;  // steps of one wheel turn; 1..100000 for deck.scratch only

  bool operator==(const MappingControl&) const = default;
};

// One [[light]] entry of a mapping file.
struct MappingLight {
  LightKind what = LightKind::playing;
  std::uint64_t deck = 0;    // deck index from 0
  std::uint8_t type = 0;     // 0 note, 1 control change
  std::int32_t channel = 1;  // 1..16
  std::uint8_t number = 0;   // 0..127
  std::uint8_t on = 127;     // data value sent while lit
  std::uint8_t off = 0;      // data value sent while dark

  bool operator==(const MappingLight&) const = default;
};

// One controller mapping file.
struct Mapping {
  std::string name;                 // never empty in a loaded mapping
  std::vector<std::string> match;   // parts of the port names this mapping serves
  std::string audio;                // audio output device the controller suggests; may be empty
  std::vector<MappingControl> controls;  // in file order
  std::filesystem::path path;       // the file read; empty for a converted mapping
  std::vector<MappingLight> lights;  // in file order

  // True when one non-empty match entry occurs in the port name, ASCII letter case ignored.
  bool matches(std::string_view portName) const;

  bool operator==(const Mapping&) const = default;
};

// The words of mapping files; an empty text for a value outside the tables.
std::string_view actionName(api::ControllerAction action);
std::string_view lightName(LightKind kind);
std::string_view controlModeName(ControlMode mode);

}  // namespace zel::core::control
