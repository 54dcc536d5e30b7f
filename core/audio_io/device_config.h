#pragma once

#include <cstdint>
#include <string>

namespace zel::core::audio_io {

// How the output device is opened; copied from the runtime configuration.
struct DeviceConfig {
  std::uint32_t sampleRate = 48000;  // Hz asked of the device
  std::uint32_t bufferFrames = 256;  // the device period in frames
  bool nullBackend = false;          // SDL's "dummy" driver: no sound reaches any hardware
  bool fourChannels = false;         // try four channels, headphones on outputs 3/4
  std::string deviceName;            // UTF-8 part of the wanted device's name; empty: the default
};

}  // namespace zel::core::audio_io
