#pragma once

// Start-up's controller hub: the mappings of the mapping folders, the ports opened with the
// settings' assignments, and every problem printed on the error stream as "zel: <problem>",
// mapping-file problems first. The hub is always made; problems never stop the program.

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "core/api/controllers.h"
#include "core/control/midi_system.h"
#include "player_ui/sdl/settings/settings.h"

namespace zel::player_ui::sdl {

// On the MIDI library.
std::unique_ptr<core::api::Controllers> openControllerHub(
    const Settings& settings, const std::vector<std::filesystem::path>& folders,
    std::ostream& errors);

// On the given MIDI system and folders.
std::unique_ptr<core::api::Controllers> openControllerHub(
    const Settings& settings, const std::vector<std::filesystem::path>& folders,
    std::unique_ptr<core::control::MidiSystem> midi, std::ostream& errors);

}  // namespace zel::player_ui::sdl
