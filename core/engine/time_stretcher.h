#pragma once

// Keylock: plays a source faster or slower without changing its key. A deck with keylock on
// renders through its stretcher instead of its resampler. Each deck gets one when it is built, of
// the kind the runtime configuration names, warmed up on the user-interface thread so that the
// audio thread never meets a first-use allocation.
//
// Audio thread (reset, process, position, finished): no lock, no allocation, no free, no wait.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/api/audio_source.h"
#include "core/api/keylock_engine.h"

namespace zel::core::engine {

class TimeStretcher {
 public:
  virtual ~TimeStretcher() = default;

  // Forgets everything buffered; the next output starts from the source at `startFrame` (the
  // caller has already sought the source there).
  virtual void reset(std::uint64_t startFrame) noexcept = 0;

  // Fills up to out.size() / 2 stereo frames, reading the source as needed at `rate` source
  // frames per output frame (clamped to [0.5, 2]). Returns the frames written; fewer when the
  // source has nothing ready.
  virtual std::uint64_t process(api::AudioSource& source, double rate,
                                std::span<float> out) noexcept = 0;

  // The source frame that the next output frame corresponds to.
  virtual double position() const noexcept = 0;

  // The source has ended and every buffered frame has been handed out.
  virtual bool finished() const noexcept = 0;
};

// KeylockEngine::high gives the Rubber Band stretcher; any other value the SoundTouch one.
std::unique_ptr<TimeStretcher> makeTimeStretcher(api::KeylockEngine engine, std::uint32_t sampleRate);
std::unique_ptr<TimeStretcher> makeSoundTouchStretcher(std::uint32_t sampleRate);
std::unique_ptr<TimeStretcher> makeRubberBandStretcher(std::uint32_t sampleRate);

// The engines the sound dialog offers: standard, then high.
std::vector<api::KeylockEngine> availableKeylockEngines();

}  // namespace zel::core::engine
