/*
 * Turns decoded stereo into three band peaks per waveform entry, one byte each. The constructor
 * fixes the smoothing factors for the sample rate, and each update runs the mono mix through
 * chains of one-pole stages whose states carry over to the next call. Consecutive updates
 * therefore filter as one stream, while a jump in the frame number resets the states first.
 */
#include "core/decode/band_peak_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zel::core::decode {

namespace {

float smoothingFactor(double hertz, std::uint32_t sampleRate) {
  // A rate of 0 counts as 1, which keeps the division below defined.
  const double rate = std::max<double>(sampleRate, 1);
  // At 44100 Hz, 200 Hz gives 1 - exp(-0.0285), about 0.028.
  return static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * hertz / rate));
}

// One-pole smoothing stage; as a low-pass its output is the state.
float lowPass(float& state, float input, float factor) {
  state += (input - state) * factor;
  return state;
}

// As a high-pass the output is the input minus its smoothed self.
float highPass(float& state, float input, float factor) {
  return input - lowPass(state, input, factor);
}

// Capped before scaling, since a peak of 1.5 would become 383 and wrap to 127; 0.5 gives 128.
std::uint8_t toByte(float peak) {
  return static_cast<std::uint8_t>(std::lround(std::min(1.0f, peak) * 255.0f));
}

}  // namespace

BandPeakFilter::BandPeakFilter(std::uint32_t sampleRate)
    : lowCoefficient_(smoothingFactor(200, sampleRate)),
      midHighPassCoefficient_(smoothingFactor(300, sampleRate)),
      midLowPassCoefficient_(smoothingFactor(2500, sampleRate)),
      highCoefficient_(smoothingFactor(4000, sampleRate)) {}

// The states a constant input of `mono` would leave: the first high-pass stage cancels it, so
// every stage after that rests at 0.
void BandPeakFilter::settle(float mono) {
  lowState_.fill(mono);
  midHighPassState_ = {mono, 0};
  midLowPassState_ = {0, 0};
  highState_ = {mono, 0};
}

void BandPeakFilter::update(api::TrackPeaks& peaks, std::uint64_t startFrame,
                            std::span<const float> interleavedStereo) {
  const std::size_t frames = interleavedStereo.size() / 2;
  // An empty update leaves `nextFrame_` alone, so the stream still continues after it.
  if (frames == 0) return;
  if (startFrame != nextFrame_) settle((interleavedStereo[0] + interleavedStereo[1]) * 0.5f);
  nextFrame_ = startFrame + frames;

  float lowPeak = 0, midPeak = 0, highPeak = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const float mono = (interleavedStereo[2 * i] + interleavedStereo[2 * i + 1]) * 0.5f;

    float low = mono;
    for (float& state : lowState_) low = lowPass(state, low, lowCoefficient_);
    lowPeak = std::max(lowPeak, std::fabs(low));

    float mid = highPass(midHighPassState_[0], mono, midHighPassCoefficient_);
    mid = highPass(midHighPassState_[1], mid, midHighPassCoefficient_);
    mid = lowPass(midLowPassState_[0], mid, midLowPassCoefficient_);
    mid = lowPass(midLowPassState_[1], mid, midLowPassCoefficient_);
    midPeak = std::max(midPeak, std::fabs(mid));

    float high = highPass(highState_[0], mono, highCoefficient_);
    high = highPass(highState_[1], high, highCoefficient_);
    highPeak = std::max(highPeak, std::fabs(high));

    const std::uint64_t frame = startFrame + i;
    // An entry also closes at the end of the input: 300 frames from frame 100 raise entry 0 at
    // frame 255 and entry 1 at frame 399, and the next update raises entry 1 again.
    if ((frame + 1) % api::TrackPeaks::framesPerEntry == 0 || i + 1 == frames) {
      peaks.raise(frame / api::TrackPeaks::framesPerEntry, {toByte(lowPeak), toByte(midPeak), toByte(highPeak)});
      lowPeak = midPeak = highPeak = 0;
    }
  }
}

}  // namespace zel::core::decode
