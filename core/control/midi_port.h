#pragma once

namespace zel::core::control {

// An open MIDI input. Holding it keeps the input open and its callback live. Destruction returns
// only when no call of the callback is running or can still start, so the owner may free what
// the callback refers to right after.
class MidiPort {
 public:
  virtual ~MidiPort() = default;
};

}  // namespace zel::core::control
