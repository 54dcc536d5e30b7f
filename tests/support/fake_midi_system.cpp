/*
 * Implements an in-memory MIDI system whose systems, inputs and outputs all hold a shared pointer
 * to one FakeMidi, so its state outlives whichever of them goes last. Opening an input registers
 * its callback there, deliver() calls it, and destroying the input removes it; outputs only append
 * to a log. One non-recursive mutex covers all of this, so a callback must not open, close, send
 * or query on the same FakeMidi.
 */
#include "tests/support/fake_midi_system.h"

#include <algorithm>

namespace zel::test {

using core::control::MidiInputCallback;
using core::control::MidiMessage;
using core::control::MidiOutput;
using core::control::MidiPort;

class FakeMidiPort final : public MidiPort {
 public:
  FakeMidiPort(std::shared_ptr<FakeMidi> midi, int id) : midi_(std::move(midi)), id_(id) {}
  ~FakeMidiPort() override {
    // Taking the mutex waits for a running deliver(), as the real input waits for its thread.
    std::lock_guard lock(midi_->mutex_);
    // Erased by id rather than by port name, so another input open on the same port keeps
    // receiving.
    midi_->open_.erase(id_);
  }

 private:
  std::shared_ptr<FakeMidi> midi_;
  int id_;
};

class FakeMidiOutput final : public MidiOutput {
 public:
  FakeMidiOutput(std::shared_ptr<FakeMidi> midi, std::string port)
      : midi_(std::move(midi)), port_(std::move(port)) {}
  void send(const MidiMessage& message) override {
    std::lock_guard lock(midi_->mutex_);
    midi_->sent_.emplace_back(port_, message);
  }

 private:
  std::shared_ptr<FakeMidi> midi_;
  std::string port_;
};

class FakeMidiSystem final : public core::control::MidiSystem {
 public:
  explicit FakeMidiSystem(std::shared_ptr<FakeMidi> midi) : midi_(std::move(midi)) {}

  std::vector<std::string> listInputs() override {
    std::lock_guard lock(midi_->mutex_);
    return midi_->inputs;
  }
  std::vector<std::string> listOutputs() override {
    std::lock_guard lock(midi_->mutex_);
    return midi_->outputs;
  }

  // A failing port must also be in `inputs`, or the "no MIDI port" error comes first. Once the
  // mutex is released, the callback can run even before the caller has stored the returned port.
  std::expected<std::unique_ptr<MidiPort>, std::string> openInput(
      std::string_view name, MidiInputCallback callback) override {
    std::lock_guard lock(midi_->mutex_);
    const std::string port(name);
    if (std::find(midi_->inputs.begin(), midi_->inputs.end(), port) == midi_->inputs.end())
      return std::unexpected("no MIDI port " + port);
    if (auto failing = midi_->failingInputs.find(port); failing != midi_->failingInputs.end())
      return std::unexpected("cannot open MIDI port " + port + ": " + failing->second);
    const int id = midi_->nextId_++;
    midi_->open_[id] = FakeMidi::OpenInput{port, std::move(callback)};
    return std::make_unique<FakeMidiPort>(midi_, id);
  }

  std::expected<std::unique_ptr<MidiOutput>, std::string> openOutput(
      std::string_view name) override {
    std::lock_guard lock(midi_->mutex_);
    const std::string port(name);
    if (std::find(midi_->outputs.begin(), midi_->outputs.end(), port) == midi_->outputs.end())
      return std::unexpected("no MIDI output " + port);
    if (auto failing = midi_->failingOutputs.find(port); failing != midi_->failingOutputs.end())
      return std::unexpected("cannot open MIDI output " + port + ": " + failing->second);
    return std::make_unique<FakeMidiOutput>(midi_, port);
  }

 private:
  std::shared_ptr<FakeMidi> midi_;
};

// shared_from_this() throws std::bad_weak_ptr unless a shared_ptr already owns this object.
// Systems made by repeated calls share the same ports and log.
std::unique_ptr<core::control::MidiSystem> FakeMidi::makeSystem() {
  return std::make_unique<FakeMidiSystem>(shared_from_this());
}

int FakeMidi::deliver(const std::string& port, const MidiMessage& message) {
  std::lock_guard lock(mutex_);
  int delivered = 0;
  // Ids rise with each opening, so callbacks run in the order the inputs were opened. With ids 0
  // and 2 on one port and 1 on another, delivering to the first calls 0, then 2, and returns 2.
  for (auto& [id, input] : open_) {
    if (input.port != port) continue;
    input.callback(message);
    ++delivered;
  }
  return delivered;
}

int FakeMidi::openInputCount(const std::string& port) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(open_.begin(), open_.end(),
                                        [&](const auto& entry) { return entry.second.port == port; }));
}

std::vector<std::pair<std::string, MidiMessage>> FakeMidi::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

}  // namespace zel::test
