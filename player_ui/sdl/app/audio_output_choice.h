#pragma once

// Which output device the audio core opens, in how many channels, and the whole configuration
// start-up hands to it.

#include <string>
#include <string_view>

#include "core/api/runtime_config.h"
#include "player_ui/sdl/settings/settings.h"

namespace zel::player_ui::sdl {

struct AudioOutputChoice {
  std::string device;         // part of the device's name; empty for the system default
  bool fourChannels = false;  // master on outputs 1/2, headphones on 3/4

  bool operator==(const AudioOutputChoice&) const = default;
};

// The settings' device and channel mode, four channels also for --headphones. A controller's
// audio hint is taken only when the settings name no device, and then always with four
// channels: the controller's own sound card is where its headphones are plugged in. A device the
// user chose is never replaced.
AudioOutputChoice chooseAudioOutput(const Settings& settings, bool headphones,
                                    std::string_view controllerAudioHint);

// 48 kHz, the settings' buffer and keylock engine, ten minutes decoded into memory.
core::api::RuntimeConfig runtimeConfig(const Settings& settings, const AudioOutputChoice& output);

}  // namespace zel::player_ui::sdl
