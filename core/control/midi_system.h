#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/control/midi_message.h"
#include "core/control/midi_output.h"
#include "core/control/midi_port.h"

namespace zel::core::control {

// Called on the MIDI library's input thread, one message at a time per port.
using MidiInputCallback = std::function<void(const MidiMessage&)>;

// The controller hub's only window on MIDI. Called on the user-interface thread only.
// Ports are named exactly as listed; opening compares names byte for byte.
class MidiSystem {
 public:
  virtual ~MidiSystem() = default;
  // Names of all input ports in the library's port order.
  virtual std::vector<std::string> listInputs() = 0;
  // Errors: "no MIDI port <name>", "cannot open MIDI port <name>: <why>".
  virtual std::expected<std::unique_ptr<MidiPort>, std::string> openInput(
      std::string_view name, MidiInputCallback callback) = 0;
  virtual std::vector<std::string> listOutputs() = 0;
  // Errors: "no MIDI output <name>", "cannot open MIDI output <name>: <why>".
  virtual std::expected<std::unique_ptr<MidiOutput>, std::string> openOutput(
      std::string_view name) = 0;
};

}  // namespace zel::core::control
