#pragma once

// Keylock: plays a source faster or slower without changing its key. A deck with keylock on
// renders through its stretcher instead of its resampler. Each deck gets one when it is built, of
// the kind the runtime configuration names, warmed up on the user-interface thread so that the
// audio thread never meets a first-use allocation.
//
// The high-quality stretcher works in steps: each is one block of the library's analysis and
// synthesis and costs a large part of a short period, once every few periods. The engine spreads
// the decks' steps over callbacks (`scheduleSteps` and the members after it), so that the steps
// of decks started or sought together do not all fall into one callback. The standard stretcher
// works evenly and keeps the defaults, which take no part in that.
//
// Audio thread (everything but the constructors and `scheduleSteps`): no lock, no allocation, no
// free, no wait.

#include <cstdint>
#include <limits>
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

  // ---- steps (see the top of this file) ----

  // What `stepUrgency` gives when no step is wanted.
  static constexpr double noStep = std::numeric_limits<double>::infinity();

  // User-interface thread, before the audio thread sees the stretcher: from now on a step that
  // output is not yet due for waits for a grant, and after a reset the output is bridged from the
  // source (at the rate, without keeping the key) until the steps have caught up with it.
  // Without it every step is taken when the output needs it, as a caller that grants none needs.
  virtual void scheduleSteps() {}

  // Steps per output frame while the stretcher plays; 0 for a stretcher without steps.
  virtual double stepsPerFrame() const noexcept { return 0; }

  // How soon a step is wanted, when the next `chunkFrames` frames are to be handed out: the
  // output frames it holds ready, counting the steps granted so far (lower is sooner), or
  // `noStep`.
  virtual double stepUrgency(std::uint64_t chunkFrames) const noexcept {
    static_cast<void>(chunkFrames);
    return noStep;
  }

  // Allows one more step in the next `process` or `prepare` call; grants left over after that
  // call lapse.
  virtual void grantStep() noexcept {}

  // Takes the granted steps without handing out output, so that a deck that is not playing is
  // ready when it starts. The source must stand where the stretcher last read it.
  virtual void prepare(api::AudioSource& source, double rate) noexcept {
    static_cast<void>(source);
    static_cast<void>(rate);
  }
};

// KeylockEngine::high gives the Rubber Band stretcher; any other value the SoundTouch one.
std::unique_ptr<TimeStretcher> makeTimeStretcher(api::KeylockEngine engine, std::uint32_t sampleRate);
std::unique_ptr<TimeStretcher> makeSoundTouchStretcher(std::uint32_t sampleRate);
std::unique_ptr<TimeStretcher> makeRubberBandStretcher(std::uint32_t sampleRate);

// The engines the sound dialog offers: standard, then high.
std::vector<api::KeylockEngine> availableKeylockEngines();

}  // namespace zel::core::engine
