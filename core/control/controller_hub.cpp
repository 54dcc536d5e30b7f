#include "core/control/controller_hub.h"

#include <algorithm>
#include <utility>

#include "core/control/mapping_loader.h"
#include "core/control/midi_translator.h"
#include "core/control/mixxx_preset_import.h"
#include "core/control/rt_midi_system.h"

// Sections: port names; the connection; opening and closing; the operations; lights; factories.

namespace zel::core::control {

// One open controller input. The input callback refers to the connection, so it lives on the
// heap at a fixed address; input is reset first whenever the connection closes.
struct PortConnection {
  struct SentLight {
    std::uint8_t value = 0;  // the data byte last sent
    bool sent = false;
  };

  PortConnection(std::string normalised, const Mapping& mapping, std::string raw)
      : name(std::move(normalised)), translator(mapping), rawName(std::move(raw)) {}

  std::string name;             // normalised port name
  MidiTranslator translator;    // touched under the hub's mutex while input is open
  std::string rawName;          // exactly as the MIDI system lists it
  std::unique_ptr<MidiPort> input;
  std::unique_ptr<MidiOutput> output;  // absent without lights or without a paired output
  std::vector<SentLight> lightCache;   // one per light of the mapping copy
};

namespace {

// --- Port names ----------------------------------------------------------------------------

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::string_view clientName = "zel";

// --- Lights --------------------------------------------------------------------------------

MidiMessage lightMessage(const MappingLight& light, std::uint8_t value) {
  const auto kind = static_cast<std::uint8_t>(light.type == 1 ? 0xB0 : 0x90);
  return {static_cast<std::uint8_t>(kind | ((light.channel - 1) & 0x0F)), light.number, value};
}

std::uint8_t lightState(const MappingLight& light, std::span<const api::DeckLights> lights) {
  if (light.deck >= lights.size()) return 0;  // no such deck: off
  const api::DeckLights& deck = lights[light.deck];
  switch (light.what) {
    case LightKind::playing: return deck.playing;
    case LightKind::cue: return deck.cue;
    case LightKind::headphones: return deck.headphones;
  }
  return 0;
}

}  // namespace

std::string ControllerHub::normalizePortName(std::string_view name) {
  const auto blank = name.rfind(' ');
  if (blank == std::string_view::npos) return std::string(name);
  const std::string_view suffix = name.substr(blank + 1);
  const auto colon = suffix.find(':');
  if (colon == std::string_view::npos || !allDigits(suffix.substr(0, colon)) ||
      !allDigits(suffix.substr(colon + 1)))
    return std::string(name);
  return std::string(name.substr(0, blank));
}

// Our own ports are those of the client "zel". Under JACK every library object of ours is a
// client of its own, and JACK names the second and later "zel-01", "zel-02", ..., so our light
// outputs also list as inputs "zel-NN:zel"; opening one would feed our lights back to us.
bool ControllerHub::isSystemPort(std::string_view name) {
  if (name.size() >= 12 && name.starts_with("Midi Through")) return true;
  if (!name.starts_with(clientName)) return false;
  const std::string_view rest = name.substr(clientName.size());
  if (rest.starts_with(':')) return true;
  if (!rest.starts_with('-')) return false;
  const auto colon = rest.find(':');
  return colon != std::string_view::npos && allDigits(rest.substr(1, colon - 1));
}

// --- The connection ------------------------------------------------------------------------

ControllerHub::ControllerHub(std::unique_ptr<MidiSystem> midi, std::vector<Mapping> mappings,
                             std::vector<std::filesystem::path> folders)
    : midi_(std::move(midi)), mappings_(std::move(mappings)), folders_(std::move(folders)) {}

ControllerHub::~ControllerHub() { closeAll(); }

const Mapping* ControllerHub::findMapping(std::string_view port) const {
  for (const Mapping& mapping : mappings_) {
    if (mapping.matches(port)) return &mapping;
  }
  return nullptr;
}

// --- Opening and closing -------------------------------------------------------------------

// The output of the same controller: the one listed under the input's own name, else the
// first whose normalised name is the input's. Two identical controllers share a normalised
// name, and each must light its own buttons.
std::optional<std::string> ControllerHub::pairedOutput(const std::string& port,
                                                       const std::string& norm) {
  const std::vector<std::string> outputs = midi_->listOutputs();
  if (std::find(outputs.begin(), outputs.end(), port) != outputs.end()) return port;
  for (const std::string& output : outputs) {
    if (normalizePortName(output) == norm) return output;
  }
  return std::nullopt;
}

void ControllerHub::openPort(const std::string& port, std::vector<std::string>& problems) {
  const std::string norm = normalizePortName(port);
  const Mapping* mapping = nullptr;
  if (const auto assigned = assignments_.find(norm); assigned != assignments_.end()) {
    if (assigned->second.empty()) return;  // kept closed on purpose
    const auto named = std::find_if(mappings_.begin(), mappings_.end(),
                                    [&](const Mapping& m) { return m.name == assigned->second; });
    if (named == mappings_.end()) {
      problems.push_back("no mapping \"" + assigned->second + "\" for MIDI port " + port);
      return;
    }
    mapping = &*named;
  } else {
    mapping = findMapping(port);
    if (mapping == nullptr) return;
  }

  auto connection = std::make_unique<PortConnection>(norm, *mapping, port);
  PortConnection* live = connection.get();
  auto input = midi_->openInput(port, [this, live](const MidiMessage& message) {
    std::lock_guard lock(mutex_);
    if (auto event = live->translator.translate(message)) events_.push_back(*event);
  });
  if (!input) {
    problems.push_back(std::move(input.error()));
    return;
  }
  connection->input = std::move(*input);

  if (!mapping->lights.empty()) {
    if (const auto output = pairedOutput(port, norm)) {
      auto opened = midi_->openOutput(*output);
      if (opened) connection->output = std::move(*opened);
      else problems.push_back(std::move(opened.error()));
    }
  }
  connections_.push_back(std::move(connection));
}

void ControllerHub::closeInput(PortConnection& connection) {
  // Destroying the input waits for a running callback, which may wait for the mutex: it is
  // never held here.
  connection.input.reset();
  std::vector<api::ControllerEvent> releases = connection.translator.releaseHeld();
  if (releases.empty()) return;
  std::lock_guard lock(mutex_);
  events_.insert(events_.end(), releases.begin(), releases.end());
}

void ControllerHub::closeAll() {
  for (const auto& connection : connections_) {
    closeInput(*connection);
    if (!connection->output) continue;
    for (const MappingLight& light : connection->translator.mapping().lights)
      connection->output->send(lightMessage(light, light.off));
  }
  connections_.clear();
}

// --- The operations ------------------------------------------------------------------------

std::vector<std::string> ControllerHub::reconnect(const api::PortAssignments& assignments) {
  closeAll();
  assignments_ = assignments;
  knownPorts_ = midi_->listInputs();
  std::vector<std::string> problems;
  for (const std::string& port : knownPorts_) {
    if (!isSystemPort(port)) openPort(port, problems);
  }
  return problems;
}

std::vector<std::string> ControllerHub::refresh() {
  std::vector<std::string> current = midi_->listInputs();
  const auto listed = [&](const std::string& name) {
    return std::find(current.begin(), current.end(), name) != current.end();
  };
  // A controller that is gone gets no light-off messages: there is nobody to receive them.
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (listed((*it)->rawName)) {
      ++it;
      continue;
    }
    closeInput(**it);
    it = connections_.erase(it);
  }
  std::vector<std::string> problems;
  for (const std::string& port : current) {
    if (isSystemPort(port)) continue;
    if (std::find(knownPorts_.begin(), knownPorts_.end(), port) != knownPorts_.end()) continue;
    openPort(port, problems);
  }
  knownPorts_ = std::move(current);
  return problems;
}

std::vector<api::ControllerEvent> ControllerHub::takeEvents() {
  std::vector<api::ControllerEvent> taken;
  std::lock_guard lock(mutex_);
  taken.swap(events_);
  return taken;
}

std::vector<std::string> ControllerHub::inputPorts() {
  std::vector<std::string> ports;
  for (const std::string& port : midi_->listInputs()) {
    if (!isSystemPort(port)) ports.push_back(normalizePortName(port));
  }
  return ports;
}

std::vector<std::string> ControllerHub::mappingNames() const {
  std::vector<std::string> names;
  for (const Mapping& mapping : mappings_) names.push_back(mapping.name);
  return names;
}

std::string ControllerHub::mappingFor(std::string_view port) const {
  const Mapping* mapping = findMapping(port);
  return mapping != nullptr ? mapping->name : std::string();
}

std::vector<std::pair<std::string, std::string>> ControllerHub::connections() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& connection : connections_)
    pairs.emplace_back(connection->name, connection->translator.mapping().name);
  return pairs;
}

std::string ControllerHub::audioHint() const {
  for (const auto& connection : connections_) {
    const std::string& audio = connection->translator.mapping().audio;
    if (!audio.empty()) return audio;
  }
  return {};
}

std::expected<api::MixxxImport, std::string> ControllerHub::importMixxx(
    const std::filesystem::path& path) {
  if (folders_.empty()) return std::unexpected("no folder to keep mappings in");
  auto imported = importMixxxPreset(path, folders_.back());
  if (!imported) return imported;
  // Every file loaded when the hub was made, and the one just written was checked: what goes
  // wrong now is not this import's business.
  std::vector<std::string> dropped;
  mappings_ = loadMappings(folders_, dropped);
  return imported;
}

// --- Lights --------------------------------------------------------------------------------

void ControllerHub::updateLights(std::span<const api::DeckLights> lights) {
  for (const auto& connection : connections_) {
    if (!connection->output) continue;
    const std::vector<MappingLight>& mapped = connection->translator.mapping().lights;
    connection->lightCache.resize(mapped.size());
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      const MappingLight& light = mapped[i];
      const std::uint8_t value = lightState(light, lights) != 0 ? light.on : light.off;
      PortConnection::SentLight& cached = connection->lightCache[i];
      if (cached.sent && cached.value == value) continue;
      connection->output->send(lightMessage(light, value));
      cached = {value, true};
    }
  }
}

// --- Factories -----------------------------------------------------------------------------

std::unique_ptr<api::Controllers> makeControllers(const std::vector<std::filesystem::path>& folders,
                                                  std::vector<std::string>& problems,
                                                  std::unique_ptr<MidiSystem> midi) {
  std::vector<Mapping> mappings = loadMappings(folders, problems);
  return std::make_unique<ControllerHub>(std::move(midi), std::move(mappings), folders);
}

std::unique_ptr<api::Controllers> makeControllers(const std::vector<std::filesystem::path>& folders,
                                                  std::vector<std::string>& problems) {
  return makeControllers(folders, problems, makeRtMidiSystem());
}

}  // namespace zel::core::control
