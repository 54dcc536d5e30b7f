#pragma once

// The output device on SDL2's audio subsystem: one 32-bit float playback device, in four channels
// when asked and the device reports at least four (master on outputs 1/2, headphones on 3/4),
// else stereo; a device whose driver reports no channel count plays stereo.
// SDL converts the engine's frames to the device's own format, rate and channel count.
//
// The device holds its own SDL_InitSubSystem(SDL_INIT_AUDIO) reference for as long as it lives,
// so that the windows' shut-down of SDL never closes it. SDL's driver is SDL's own choice (its
// SDL_AUDIODRIVER variable included) unless `nullBackend` asks for the "dummy" driver.
//
// Threads: every member runs on the user-interface thread; the installed callback runs on SDL's
// device thread. SDL runs each callback under the device's lock, and pausing takes that lock, so a
// stop returns only once no callback runs.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_io/audio_device.h"
#include "core/audio_io/device_config.h"

namespace zel::core::audio_io {

class SdlAudioDevice final : public AudioDevice {
 public:
  // Fails with "cannot initialize audio: <SDL's reason>" when SDL's audio cannot start (or, for
  // the null backend, runs on another driver already), and "cannot open audio output: <SDL's
  // reason>" when not even a stereo device opens. A wanted device that is not present is no error:
  // the default device opens. Nothing of SDL's audio is left held after a failure.
  static std::expected<std::unique_ptr<AudioDevice>, std::string> open(const DeviceConfig& config);

  // The names of SDL's playback devices, in SDL's order; empty when SDL's audio cannot start.
  static std::vector<std::string> playbackDeviceNames();

  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  std::expected<void, std::string> start(AudioCallback* callback) override;
  void stop() override;
  std::uint32_t sampleRate() const override;
  std::uint32_t channels() const override;
  std::string name() const override;

  // The name reported for the system's default device when SDL cannot tell its real name.
  static constexpr const char* defaultDeviceName = "default";

  // SDL's handles, defined where SDL is included; one heap object that never moves while the
  // device lives, since SDL's device thread reaches the callback through it.
  struct DeviceHandles;

 private:
  explicit SdlAudioDevice(std::unique_ptr<DeviceHandles> handles);

  std::unique_ptr<DeviceHandles> handles_;
};

}  // namespace zel::core::audio_io
