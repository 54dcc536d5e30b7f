/*
 * Picks the stretcher with a single test, so a further engine value yields SoundTouch until it
 * gets a branch here and a list entry below.
 */
#include "core/engine/time_stretcher.h"

namespace zel::core::engine {

std::unique_ptr<TimeStretcher> makeTimeStretcher(api::KeylockEngine engine, std::uint32_t sampleRate) {
  if (engine == api::KeylockEngine::high) return makeRubberBandStretcher(sampleRate);
  return makeSoundTouchStretcher(sampleRate);
}

std::vector<api::KeylockEngine> availableKeylockEngines() {
  return {api::KeylockEngine::standard, api::KeylockEngine::high};
}

}  // namespace zel::core::engine
