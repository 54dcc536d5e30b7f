#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/control/midi_system.h"

namespace zel::test {

// Stands in for the MIDI library where no MIDI hardware exists. The test keeps a handle on the
// shared ports while the code under test owns the system, and plays the controller through it:
// deliver() calls the callbacks of the open inputs of a port as the library's input thread
// would (from any thread), and everything sent to outputs is recorded. As with the real library,
// destroying an input returns only when no call of its callback is running.
class FakeMidi : public std::enable_shared_from_this<FakeMidi> {
 public:
  std::vector<std::string> inputs;   // listed input port names, in order
  std::vector<std::string> outputs;  // listed output port names, in order
  // Ports that are listed but refuse to open, with the library's reason.
  std::map<std::string, std::string> failingInputs;
  std::map<std::string, std::string> failingOutputs;

  // The system to hand to the code under test. Make the FakeMidi with std::make_shared.
  // Guard changes of the public lists with lock() once the system is used from other threads.
  std::unique_ptr<core::control::MidiSystem> makeSystem();
  std::unique_lock<std::mutex> lock() const { return std::unique_lock(mutex_); }

  // Calls the callback of every open input of that port; returns how many there were.
  int deliver(const std::string& port, const core::control::MidiMessage& message);

  int openInputCount(const std::string& port) const;
  // Messages sent to outputs, in order, with the output's name.
  std::vector<std::pair<std::string, core::control::MidiMessage>> sent() const;

 private:
  friend class FakeMidiSystem;
  friend class FakeMidiPort;
  friend class FakeMidiOutput;

  struct OpenInput {
    std::string port;
    core::control::MidiInputCallback callback;
  };

  mutable std::mutex mutex_;  // guards the lists below and every callback call
  std::map<int, OpenInput> open_;  // by input id
  int nextId_ = 0;
  std::vector<std::pair<std::string, core::control::MidiMessage>> sent_;
};

}  // namespace zel::test
