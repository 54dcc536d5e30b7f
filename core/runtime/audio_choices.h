#pragma once

// What the devices and sound dialogs offer.

#include <string>
#include <vector>

#include "core/api/keylock_engine.h"

namespace zel::core::runtime {

// The names of all playback devices, in the audio system's order; empty when it cannot start.
std::vector<std::string> outputDeviceNames();

// The keylock engines: standard, then high.
std::vector<api::KeylockEngine> keylockEngines();

}  // namespace zel::core::runtime
