/*
 * Implements the Controllers interface without any device, so that a test decides which events the
 * application receives. Events put into the public list leave through takeEvents, and updateLights
 * notes how many decks it was given; the other calls return empty results or an error.
 */
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/api/controller_event.h"
#include "core/api/controllers.h"

namespace zel::player_ui::sdl::test {

// What no mapping file can give: events the hub hands over as they are.
class ScriptedControllers final : public core::api::Controllers {
 public:
  std::vector<std::string> reconnect(const core::api::PortAssignments&) override { return {}; }
  std::vector<std::string> refresh() override { return {}; }
  // Hands the list over and leaves an empty one, so an event is delivered once and the next call
  // returns nothing until the test adds more.
  std::vector<core::api::ControllerEvent> takeEvents() override { return std::exchange(events, {}); }
  std::vector<std::string> inputPorts() override { return {}; }
  std::vector<std::string> mappingNames() const override { return {}; }
  std::string mappingFor(std::string_view) const override { return {}; }
  std::vector<std::pair<std::string, std::string>> connections() const override { return {}; }
  std::string audioHint() const override { return {}; }
  std::expected<core::api::MixxxImport, std::string> importMixxx(
      const std::filesystem::path&) override {
    return std::unexpected(std::string("no import here"));
  }
  void updateLights(std::span<const core::api::DeckLights> lights) override {
    // Keeps the size alone, one entry per call, so back() is the latest update.
    lightCounts.push_back(lights.size());
  }

  std::vector<core::api::ControllerEvent> events;
  std::vector<std::size_t> lightCounts;
};

}  // namespace zel::player_ui::sdl::test
