#pragma once

// The band filters behind a track's coloured waveform: decoded frames, mixed to mono, pass a
// low-pass at 200 Hz (four one-pole stages), a band-pass from 300 to 2500 Hz (two high-pass and
// two low-pass stages) and a high-pass at 4000 Hz (two stages); the peak of each band over 256
// frames becomes one entry of the track's TrackPeaks. Owned by the thread that decodes.

#include <array>
#include <cstdint>
#include <span>

#include "core/api/track_peaks.h"

namespace zel::core::decode {

class BandPeakFilter {
 public:
  explicit BandPeakFilter(std::uint32_t sampleRate);

  // Folds interleaved stereo frames that begin at `startFrame` into `peaks`. Frames that do not
  // continue the last update (the first ones, or a chunk after a seek) start the filters afresh
  // on their own first value, so that no step is seen at their start.
  void update(api::TrackPeaks& peaks, std::uint64_t startFrame, std::span<const float> interleavedStereo);

 private:
  void settle(float mono);

  float lowCoefficient_;  // one-pole factor at 200 Hz
  std::array<float, 4> lowState_{};
  float midHighPassCoefficient_;  // 300 Hz
  std::array<float, 2> midHighPassState_{};
  float midLowPassCoefficient_;  // 2500 Hz
  std::array<float, 2> midLowPassState_{};
  float highCoefficient_;  // 4000 Hz
  std::array<float, 2> highState_{};
  std::uint64_t nextFrame_ = ~std::uint64_t{0};  // the frame that would continue the last update
};

}  // namespace zel::core::decode
