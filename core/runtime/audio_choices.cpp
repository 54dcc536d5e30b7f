/*
 * Forwards both lists from the audio device and the time stretcher, so that callers include
 * neither of those headers.
 */
#include "core/runtime/audio_choices.h"

#include "core/audio_io/sdl_audio_device.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::runtime {

std::vector<std::string> outputDeviceNames() { return audio_io::SdlAudioDevice::playbackDeviceNames(); }

std::vector<api::KeylockEngine> keylockEngines() { return engine::availableKeylockEngines(); }

}  // namespace zel::core::runtime
