#pragma once

#include "core/control/midi_message.h"

namespace zel::core::control {

// An open MIDI output, used for controller lights.
class MidiOutput {
 public:
  virtual ~MidiOutput() = default;
  // Sends the three bytes of the message. Failures are not reported: a light that does not
  // change is no reason to stop anything.
  virtual void send(const MidiMessage& message) = 0;
};

}  // namespace zel::core::control
