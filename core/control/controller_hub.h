#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/controllers.h"
#include "core/control/mapping.h"
#include "core/control/midi_system.h"

namespace zel::core::control {

struct PortConnection;

// The controller hub: one connection per controller input that has a mapping, its translator
// fed on the MIDI thread, the paired output for lights, and the mapping files it reads and the
// Mixxx presets it imports.
//
// Threads: every public operation runs on the user-interface thread. The input callbacks run
// on the MIDI thread and take mutex_ while they translate and queue; takeEvents takes the same
// mutex. The connection list is changed only on the user-interface thread, without the mutex:
// a connection's input is destroyed (which waits for a running callback) before the connection,
// and never while mutex_ is held, since a running callback may be waiting for it.
class ControllerHub final : public api::Controllers {
 public:
  ControllerHub(std::unique_ptr<MidiSystem> midi, std::vector<Mapping> mappings,
                std::vector<std::filesystem::path> folders);
  ~ControllerHub() override;
  ControllerHub(const ControllerHub&) = delete;
  ControllerHub& operator=(const ControllerHub&) = delete;

  std::vector<std::string> reconnect(const api::PortAssignments& assignments) override;
  std::vector<std::string> refresh() override;
  std::vector<api::ControllerEvent> takeEvents() override;
  std::vector<std::string> inputPorts() override;
  std::vector<std::string> mappingNames() const override;
  std::string mappingFor(std::string_view port) const override;
  std::vector<std::pair<std::string, std::string>> connections() const override;
  std::string audioHint() const override;
  std::expected<api::MixxxImport, std::string> importMixxx(
      const std::filesystem::path& path) override;
  void updateLights(std::span<const api::DeckLights> lights) override;

  // The port name without a trailing " <digits>:<digits>" (the client and port numbers of
  // ALSA), so that a controller keeps its assignment when it is plugged in elsewhere.
  static std::string normalizePortName(std::string_view name);
  // The "Midi Through" ports and the program's own ports, which are never opened or listed.
  static bool isSystemPort(std::string_view name);

 private:
  void openPort(const std::string& port, std::vector<std::string>& problems);
  // Stops the connection's input and queues the releases of the buttons still held on it.
  void closeInput(PortConnection& connection);
  void closeAll();
  const Mapping* findMapping(std::string_view port) const;
  std::optional<std::string> pairedOutput(const std::string& port, const std::string& norm);

  std::unique_ptr<MidiSystem> midi_;  // first member: destroyed last
  std::vector<Mapping> mappings_;     // as loaded
  std::vector<std::filesystem::path> folders_;  // search order; the last receives imports
  std::vector<std::unique_ptr<PortConnection>> connections_;  // stable addresses
  api::PortAssignments assignments_;  // as last given to reconnect
  std::vector<std::string> knownPorts_;  // raw input names at the last reconnect or refresh
  std::mutex mutex_;                     // guards events_
  std::vector<api::ControllerEvent> events_;
};

// The hub on the MIDI library, with the mappings of the folders (their problems appended to
// problems). No port is opened before the first reconnect or refresh.
std::unique_ptr<api::Controllers> makeControllers(const std::vector<std::filesystem::path>& folders,
                                                  std::vector<std::string>& problems);
// The same on the given MIDI system.
std::unique_ptr<api::Controllers> makeControllers(const std::vector<std::filesystem::path>& folders,
                                                  std::vector<std::string>& problems,
                                                  std::unique_ptr<MidiSystem> midi);

}  // namespace zel::core::control
