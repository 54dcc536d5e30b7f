#include "core/audio_io/sdl_audio_device.h"

// Sections: the handles and the data callback; holding SDL's audio; opening a device with N
// channels; the device's operations; listing devices.

#include <SDL.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "core/audio_io/callback_slot.h"
#include "core/audio_io/device_choice.h"

namespace zel::core::audio_io {

// ---- the handles and the data callback ----

struct SdlAudioDevice::DeviceHandles {
  bool audioReady = false;       // this object holds one SDL_INIT_AUDIO reference
  SDL_AudioDeviceID device = 0;  // 0 while no device is open
  std::uint32_t sampleRate = 0;  // Hz, as opened
  std::uint32_t channels = 0;    // as opened: 2 or 4
  std::string name;              // the opened device's name
  CallbackSlot callback;         // SDL's user data points at this object, so it never moves

  DeviceHandles() = default;
  DeviceHandles(const DeviceHandles&) = delete;
  DeviceHandles& operator=(const DeviceHandles&) = delete;

  ~DeviceHandles() {
    closeDevice();
    if (audioReady) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Pausing waits for a running callback (it takes the device's lock); closing joins SDL's thread.
  void closeDevice() {
    if (device == 0) return;
    SDL_PauseAudioDevice(device, 1);
    callback.clear();
    SDL_CloseAudioDevice(device);
    device = 0;
  }
};

namespace {

using DeviceHandles = SdlAudioDevice::DeviceHandles;

// SDL's device thread, once per period: no lock, no allocation, no free, no wait (SDL itself holds
// the device's lock around this call).
void dataCallback(void* userData, Uint8* stream, int bytes) {
  auto* handles = static_cast<DeviceHandles*>(userData);
  const std::size_t samples = bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(float) : 0;
  handles->callback.render(std::span<float>(reinterpret_cast<float*>(stream), samples));
}

std::string sdlReason() {
  const char* reason = SDL_GetError();
  return reason != nullptr && *reason != '\0' ? std::string(reason) : std::string("unknown error");
}

// ---- holding SDL's audio ----

constexpr std::string_view nullDriver = "dummy";

std::string currentDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver != nullptr ? std::string(driver) : std::string();
}

// Takes one SDL_INIT_AUDIO reference. With `nullBackend` the dummy driver is forced for this
// initialisation only; when SDL's audio already runs on another driver it cannot be had without
// closing everyone else's devices, so that is a failure.
std::expected<void, std::string> acquireAudio(bool nullBackend) {
  if (nullBackend && SDL_WasInit(SDL_INIT_AUDIO) != 0 && currentDriver() != nullDriver) {
    return std::unexpected("cannot initialize audio: audio already runs on the driver \"" +
                           currentDriver() + "\"");
  }
  if (nullBackend) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, nullDriver.data(), SDL_HINT_OVERRIDE);
  const int result = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (nullBackend) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (result != 0) return std::unexpected("cannot initialize audio: " + sdlReason());
  return {};
}

// ---- opening a device with N channels ----

std::vector<std::string> listPlaybackDevices() {
  std::vector<std::string> names;
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}

struct DeviceChoice {
  std::optional<std::string> listedName;  // none: SDL's default device
  std::string name;                       // what name() reports
  int nativeChannels = 0;                 // 0 when the driver does not tell
};

DeviceChoice chooseFor(const std::string& wanted) {
  const std::vector<std::string> names = listPlaybackDevices();
  if (const auto index = chooseDevice(names, wanted)) {
    SDL_AudioSpec format{};
    const int channels = SDL_GetAudioDeviceSpec(static_cast<int>(*index), 0, &format) == 0 ? format.channels : 0;
    return {names[*index], names[*index], channels};
  }
  DeviceChoice choice{std::nullopt, SdlAudioDevice::defaultDeviceName, 0};
  char* defaultName = nullptr;
  SDL_AudioSpec format{};
  if (SDL_GetDefaultAudioInfo(&defaultName, &format, 0) == 0) {
    if (defaultName != nullptr && *defaultName != '\0') choice.name = defaultName;
    choice.nativeChannels = format.channels;
  }
  SDL_free(defaultName);
  return choice;
}

// The period SDL can be asked for (its field is 16 bits; SDL picks one itself for 0).
Uint16 periodFrames(std::uint32_t bufferFrames) {
  return static_cast<Uint16>(std::min<std::uint32_t>(bufferFrames, 32768));
}

// Opens the device in `channels` channels into `handles`; false with SDL's error set on failure.
// SDL converts whatever differs from the device (allowed changes 0), so the callback always gets
// float frames at the asked rate, in exactly `channels` channels, ordered front left, front right,
// then (for four) back left, back right.
bool openWith(DeviceHandles& handles, const DeviceConfig& config, const DeviceChoice& choice,
              std::uint8_t channels) {
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(std::min<std::uint32_t>(config.sampleRate, 1u << 30));
  wanted.format = AUDIO_F32SYS;
  wanted.channels = channels;
  wanted.samples = periodFrames(config.bufferFrames);
  wanted.callback = &dataCallback;
  wanted.userdata = &handles;
  SDL_AudioSpec obtained{};
  const char* deviceName = choice.listedName ? choice.listedName->c_str() : nullptr;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(deviceName, 0, &wanted, &obtained, 0);
  if (device == 0) return false;
  handles.device = device;
  handles.sampleRate = static_cast<std::uint32_t>(obtained.freq);
  handles.channels = obtained.channels;
  handles.name = choice.name;
  return true;
}

}  // namespace

// ---- the device's operations ----

std::expected<std::unique_ptr<AudioDevice>, std::string> SdlAudioDevice::open(const DeviceConfig& config) {
  auto handles = std::make_unique<DeviceHandles>();
  if (auto acquired = acquireAudio(config.nullBackend); !acquired) return std::unexpected(acquired.error());
  handles->audioReady = true;

  const DeviceChoice choice = chooseFor(config.deviceName);
  // SDL mixes four channels down to a stereo device's pair, the headphones into the speakers, so
  // four are opened only on a device that says it has them; a driver that does not tell (0) gets
  // stereo, and the start-up warns. The null backend keeps four whatever it says.
  const bool hasFour = config.nullBackend || choice.nativeChannels >= 4;
  if (config.fourChannels && hasFour) (void)openWith(*handles, config, choice, 4);
  if (handles->device == 0 && !openWith(*handles, config, choice, 2)) {
    return std::unexpected("cannot open audio output: " + sdlReason());
  }
  return std::unique_ptr<AudioDevice>(new SdlAudioDevice(std::move(handles)));
}

SdlAudioDevice::SdlAudioDevice(std::unique_ptr<DeviceHandles> handles) : handles_(std::move(handles)) {}

SdlAudioDevice::~SdlAudioDevice() = default;

std::expected<void, std::string> SdlAudioDevice::start(AudioCallback* callback) {
  // The device is open and paused since `open`; unpausing starts the callbacks. A device that SDL
  // has lost in the meantime reports itself stopped.
  handles_->callback.install(callback);
  SDL_PauseAudioDevice(handles_->device, 0);
  if (SDL_GetAudioDeviceStatus(handles_->device) == SDL_AUDIO_PLAYING) return {};
  SDL_PauseAudioDevice(handles_->device, 1);
  handles_->callback.clear();
  return std::unexpected(std::string("cannot start audio output: the device is no longer available"));
}

void SdlAudioDevice::stop() {
  // Pausing a device that does not play is harmless, and it is what waits for a running callback.
  SDL_PauseAudioDevice(handles_->device, 1);
  handles_->callback.clear();
}

std::uint32_t SdlAudioDevice::sampleRate() const { return handles_->sampleRate; }
std::uint32_t SdlAudioDevice::channels() const { return handles_->channels; }
std::string SdlAudioDevice::name() const { return handles_->name; }

// ---- listing devices ----

std::vector<std::string> SdlAudioDevice::playbackDeviceNames() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {};
  std::vector<std::string> names = listPlaybackDevices();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

}  // namespace zel::core::audio_io
