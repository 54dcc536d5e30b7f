#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/api/controller_event.h"
#include "core/api/deck_lights.h"
#include "core/api/mixxx_import.h"
#include "core/api/port_assignments.h"

namespace zel::core::api {

// The MIDI controllers as the rest of the program sees them. Every operation is called on the
// user-interface thread; controller messages are translated on the MIDI thread and queued
// until takeEvents. Problems come back as one-line texts and never stop the controllers.
class Controllers {
 public:
  virtual ~Controllers() = default;

  // Closes every connection and opens the controller ports again with these assignments.
  virtual std::vector<std::string> reconnect(const PortAssignments& assignments) = 0;
  // Drops the connections of ports that are gone and opens ports that have appeared.
  virtual std::vector<std::string> refresh() = 0;
  // The events queued since the last call, in arrival order.
  virtual std::vector<ControllerEvent> takeEvents() = 0;

  // The controller input ports (normalised names, the system's and our own ports left out).
  virtual std::vector<std::string> inputPorts() = 0;
  // The names of all loaded mappings in load order, duplicates included.
  virtual std::vector<std::string> mappingNames() const = 0;
  // The name of the first loaded mapping that matches the port name, or an empty text.
  virtual std::string mappingFor(std::string_view port) const = 0;
  // (normalised port name, mapping name) of each open connection, in connection order.
  virtual std::vector<std::pair<std::string, std::string>> connections() const = 0;
  // The audio output device suggested by a connected controller's mapping, or an empty text.
  virtual std::string audioHint() const = 0;

  // Converts a Mixxx MIDI preset into a mapping file and reloads the mappings. Open
  // connections keep their mappings until the next reconnect.
  virtual std::expected<MixxxImport, std::string> importMixxx(
      const std::filesystem::path& path) = 0;

  // Sends the light states (element i for the deck with index i) to the controllers; each
  // light only when first seen or changed.
  virtual void updateLights(std::span<const DeckLights> lights) = 0;
};

}  // namespace zel::core::api
