// The beat tracker on qm-dsp. This is the one file that includes qm-dsp's headers: they define
// macros and put `using namespace std` in the global namespace.

#include "core/library/beat_tracker.h"

#include <dsp/onsets/DetectionFunction.h>
#include <dsp/tempotracking/TempoTrackV2.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zel::core::library {
namespace {

constexpr int referenceRate = 44100;  // Hz
constexpr int referenceStep = 512;    // samples at the reference rate
constexpr int minimumSeconds = 8;
constexpr std::size_t minimumBeats = 8;
constexpr double silenceLevel = 0.000001;  // the largest detection value of silence
constexpr double consistentShare = 0.15;   // of the median interval

// Frames are two steps long, which feed relies on: it hands over 2 * step samples and then keeps
// the second half.
DFConfig detectionConfig(int step) {
  DFConfig config{};
  config.stepSize = static_cast<unsigned int>(step);
  config.frameLength = static_cast<unsigned int>(2 * step);
  config.DFType = DF_COMPLEXSD;
  config.dbRise = 3.0;
  config.adaptiveWhitening = false;
  config.whiteningRelaxCoeff = -1;  // negative: the library's own defaults
  config.whiteningFloor = -1;
  return config;
}

// The least-squares slope of positions y(0..n-1) against their index.
double slope(std::span<const double> y) {
  const auto n = static_cast<double>(y.size());
  // Needs at least two values, since one makes the variance 0. For y = 10, 20, 30 the mean index
  // is 1, the covariance 20 and the variance 2, so the slope is 10.
  const double xMean = (n - 1) / 2;
  double yMean = 0;
  for (const double v : y) yMean += v;
  yMean /= n;
  double covariance = 0;
  double variance = 0;
  for (std::size_t j = 0; j < y.size(); ++j) {
    const double dx = static_cast<double>(j) - xMean;
    covariance += dx * (y[j] - yMean);
    variance += dx * dx;
  }
  return covariance / variance;
}

}  // namespace

BeatTracker::BeatTracker(int sampleRate, int step)
    : sampleRate_(sampleRate), step_(step), detectionFunction_(std::make_unique<DetectionFunction>(detectionConfig(step))) {
  frame_.reserve(static_cast<std::size_t>(2 * step));
}

// Defined here and not in the header because destroying the unique_ptr needs the complete
// DetectionFunction type.
BeatTracker::BeatTracker(BeatTracker&&) noexcept = default;
BeatTracker& BeatTracker::operator=(BeatTracker&&) noexcept = default;
BeatTracker::~BeatTracker() = default;

BeatTracker makeBeatTracker(int sampleRate) {
  // Keeps a step near 11.6 ms at any rate: 48000 Hz gives 557.28, rounded to 557 samples.
  const auto step = static_cast<int>(std::lround(static_cast<double>(sampleRate) * referenceStep / referenceRate));
  return BeatTracker(sampleRate, std::max(step, 2));
}

// Calls may split the audio at any stereo frame, as the unfinished detection frame waits in
// frame_. A trailing odd sample is dropped, not carried over, so each span must hold whole stereo
// frames.
void BeatTracker::feed(std::span<const float> interleavedStereo) {
  const auto frameLength = static_cast<std::size_t>(2 * step_);
  for (std::size_t i = 0; i + 1 < interleavedStereo.size(); i += 2) {
    frame_.push_back((static_cast<double>(interleavedStereo[i]) + interleavedStereo[i + 1]) / 2);
    ++samplesFed_;
    if (frame_.size() < frameLength) continue;
    // The first value appears after 2 * step_ mono samples, and each later one after another
    // step_.
    detection_.push_back(detectionFunction_->processTimeDomain(frame_.data()));
    // Successive frames overlap by half.
    std::copy(frame_.begin() + step_, frame_.end(), frame_.begin());
    frame_.resize(static_cast<std::size_t>(step_));
  }
}

std::optional<double> BeatTracker::tempo() const {
  if (samplesFed_ < static_cast<std::uint64_t>(minimumSeconds) * static_cast<std::uint64_t>(sampleRate_))
    return std::nullopt;
  // Guarantees that df below holds at least one value, without which max_element would return an
  // end iterator that must not be dereferenced.
  if (detection_.size() < 3) return std::nullopt;
  // The first two values compare the audio with the detection function's empty history.
  const std::vector<double> df(detection_.begin() + 2, detection_.end());
  if (*std::max_element(df.begin(), df.end()) < silenceLevel) return std::nullopt;

  std::vector<double> beats;
  try {
    TempoTrackV2 tracker(static_cast<float>(sampleRate_), static_cast<size_t>(step_));
    std::vector<double> beatPeriod(df.size(), 0.0);
    std::vector<double> tempi;
    tracker.calculateBeatPeriod(df, beatPeriod, tempi, 120.0, false);
    tracker.calculateBeats(df, beatPeriod, beats, 0.9, 4.0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (beats.size() < minimumBeats) return std::nullopt;

  // The interval is in steps, so it is turned into seconds first: 43 steps of 512 samples at 44100
  // Hz last 0.4992 s, which is about 120.2 BPM. An interval of 0 gives infinity, which the next
  // test rejects.
  const double bpm = 60 / (beatInterval(beats) * step_ / sampleRate_);
  if (!std::isfinite(bpm) || bpm <= 0) return std::nullopt;
  return foldTempo(bpm);
}

double beatInterval(const std::vector<double>& beats) {
  if (beats.size() < 2) return 0;
  std::vector<double> intervals;
  intervals.reserve(beats.size() - 1);
  for (std::size_t k = 0; k + 1 < beats.size(); ++k) intervals.push_back(beats[k + 1] - beats[k]);
  std::vector<double> sorted = intervals;
  std::sort(sorted.begin(), sorted.end());
  // For an even count this is the upper of the two middle values: 40, 42, 44, 46 gives 44.
  const double median = sorted[sorted.size() / 2];

  // The longest run of consistent intervals, counted in beats (r intervals span r + 1 beats).
  std::size_t bestStart = 0;
  std::size_t bestBeats = 1;
  std::size_t runStart = 0;
  for (std::size_t k = 0; k < intervals.size(); ++k) {
    // With a median of 40 the tolerance is 6, so intervals from 34 to 46 continue the run. An
    // outlier belongs to no run, and the next one starts at the interval after it.
    if (std::abs(intervals[k] - median) > consistentShare * median) {
      runStart = k + 1;
      continue;
    }
    const std::size_t runBeats = k - runStart + 2;
    if (runBeats > bestBeats) {
      bestBeats = runBeats;
      bestStart = runStart;
    }
  }
  if (bestBeats < minimumBeats) return median;
  // Interval k lies between beats k and k + 1, so a run's first interval index is also its first
  // beat index and bestStart can index beats directly.
  return slope(std::span<const double>(beats).subspan(bestStart, bestBeats));
}

double foldTempo(double bpm) {
  // Without this return 0 would double forever and infinity would halve forever. The two loops
  // cannot undo each other: doubling ends below 140 and halving stays above 90, so 60 gives 120
  // and 200 gives 100.
  if (!std::isfinite(bpm) || bpm <= 0) return bpm;
  while (bpm < 70) bpm *= 2;
  while (bpm > 180) bpm /= 2;
  return bpm;
}

}  // namespace zel::core::library
