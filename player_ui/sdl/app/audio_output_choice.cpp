/*
 * Start-up's audio configuration is built in two steps without side effects: the device and
 * channel choice is settled first, then combined with the remaining settings and fixed values.
 */
#include "player_ui/sdl/app/audio_output_choice.h"

namespace zel::player_ui::sdl {

AudioOutputChoice chooseAudioOutput(const Settings& settings, bool headphones,
                                    std::string_view controllerAudioHint) {
  AudioOutputChoice choice{settings.outputDevice, settings.fourChannels || headphones};
  // With no device in the settings, the hint "Deck" gives {"Deck", true} even if fourChannels was
  // off; an empty hint keeps the system default.
  if (choice.device.empty() && !controllerAudioHint.empty()) {
    choice.device = std::string(controllerAudioHint);
    choice.fourChannels = true;
  }
  return choice;
}

core::api::RuntimeConfig runtimeConfig(const Settings& settings, const AudioOutputChoice& output) {
  core::api::RuntimeConfig config;
  config.sampleRate = 48000;
  config.bufferFrames = settings.bufferFrames;
  config.nullBackend = false;
  config.fourChannels = output.fourChannels;
  config.memorySeconds = 600;
  config.outputDevice = output.device;
  config.keylock = settings.keylock;
  return config;
}

}  // namespace zel::player_ui::sdl
