#pragma once

#include <cstdint>

namespace zel::core::control {

// One short MIDI channel message as received from or sent to a port. Shorter messages are
// padded with zero data bytes, longer ones cut to their first three bytes.
struct MidiMessage {
  std::uint8_t status = 0;  // kind in the high nibble, channel - 1 in the low nibble
  std::uint8_t data1 = 0;   // note or controller number
  std::uint8_t data2 = 0;   // velocity or controller value

  bool operator==(const MidiMessage&) const = default;
};

}  // namespace zel::core::control
