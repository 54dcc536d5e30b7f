#pragma once

// The tempo of a track: an onset detection function (qm-dsp's complex spectral difference) fed
// with the mono mix, then qm-dsp's tempo tracker for the beats, reduced to one tempo by a robust
// estimate of the beat interval and folded into 70..180 BPM.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class DetectionFunction;  // qm-dsp's; its headers stay inside beat_tracker.cpp

namespace zel::core::library {

// One per analysed track; used by one thread.
class BeatTracker {
 public:
  BeatTracker(BeatTracker&&) noexcept;
  BeatTracker& operator=(BeatTracker&&) noexcept;
  ~BeatTracker();

  // Interleaved stereo frames.
  void feed(std::span<const float> interleavedStereo);
  // none for less than 8 s of audio, silence, fewer than 8 beats or an unusable interval.
  std::optional<double> tempo() const;

 private:
  friend BeatTracker makeBeatTracker(int sampleRate);
  BeatTracker(int sampleRate, int step);

  int sampleRate_;  // Hz
  int step_;        // detection-function step, samples
  std::unique_ptr<DetectionFunction> detectionFunction_;
  std::vector<double> frame_;      // mono samples for the next detection frame, at most 2 x step
  std::vector<double> detection_;  // one detection value per step
  std::uint64_t samplesFed_ = 0;   // mono samples
};

// A tracker with a step of 512 samples at 44100 Hz (scaled with the rate, at least 2).
BeatTracker makeBeatTracker(int sampleRate);

// The beat interval in detection-function steps: the median interval, or, when at least 8 beats
// in a row keep within 15 % of it, the least-squares slope of the longest such run (the earliest
// of equally long runs). 0 for fewer than 2 beats.
double beatInterval(const std::vector<double>& beats);

// Doubled while below 70, then halved while above 180. A tempo that is not finite and positive
// is returned as it is.
double foldTempo(double bpm);

}  // namespace zel::core::library
