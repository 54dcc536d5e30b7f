/*
 * Makes the controller hub, reconnects it to the stored assignments and reports what went wrong on
 * the way.
 */
#include "player_ui/sdl/app/open_controller_hub.h"

#include <string>

#include "core/control/controller_hub.h"
#include "core/control/rt_midi_system.h"

namespace zel::player_ui::sdl {

std::unique_ptr<core::api::Controllers> openControllerHub(
    const Settings& settings, const std::vector<std::filesystem::path>& folders,
    std::ostream& errors) {
  // Only this overload touches the real MIDI library; the other takes whatever system it is given.
  return openControllerHub(settings, folders, core::control::makeRtMidiSystem(), errors);
}

std::unique_ptr<core::api::Controllers> openControllerHub(
    const Settings& settings, const std::vector<std::filesystem::path>& folders,
    std::unique_ptr<core::control::MidiSystem> midi, std::ostream& errors) {
  std::vector<std::string> problems;
  // The call fills the problem list by reference; the reconnect problems are appended after it,
  // which gives the printed order.
  auto hub = core::control::makeControllers(folders, problems, std::move(midi));
  for (std::string& problem : hub->reconnect(settings.controllers))
    problems.push_back(std::move(problem));
  for (const std::string& problem : problems) errors << "zel: " << problem << '\n';
  return hub;
}

}  // namespace zel::player_ui::sdl
