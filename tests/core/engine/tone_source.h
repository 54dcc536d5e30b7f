#pragma once

// Test sources for the time-stretchers: a stereo tone held in memory, with a known frequency per
// channel, a known length and an optional stretch of silence before the tone starts. It can hold
// back its frames for a number of reads, as a track that is still decoding does, and it ends
// when its last frame has been read. Reads and seeks only copy: the real-time tests use it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/api/audio_source.h"

namespace zel::core::engine::test {

struct Tone {
  std::uint64_t frames = 48000;  // length of the source, silence included
  double leftHz = 440;
  double rightHz = 440;
  float amplitude = 0.5f;
  std::uint64_t silentFrames = 0;  // frames of silence before the tone starts
  std::uint32_t sampleRate = 48000;
};

class ToneSource final : public api::AudioSource {
 public:
  explicit ToneSource(const Tone& tone);

  // The next `reads` reads give nothing though the source has not ended.
  void holdBack(int reads) { heldReads_ = reads; }
  // Frames handed out by read since construction.
  std::uint64_t framesRead() const { return framesRead_; }
  std::uint64_t readFrame() const { return readFrame_; }

  std::uint64_t read(std::span<float> interleavedStereo) noexcept override;
  void seek(std::uint64_t frame) noexcept override;
  std::uint64_t length() const noexcept override { return frames_; }
  bool finished() const noexcept override { return readFrame_ >= frames_; }
  float loadProgress() const noexcept override { return 1; }
  bool isInMemory() const noexcept override { return true; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return nullptr; }

 private:
  std::vector<float> samples_;  // interleaved stereo
  std::uint64_t frames_;
  std::uint64_t readFrame_ = 0;
  std::uint64_t framesRead_ = 0;
  int heldReads_ = 0;
};

// The frequency of one channel (0 left, 1 right) of interleaved stereo, measured over its middle
// half from the upward zero crossings, each placed between its two samples by interpolation.
double measuredFrequency(std::span<const float> interleaved, int channel, std::uint32_t sampleRate);

// The root mean square of one channel over frames [first, first + count).
double channelRms(std::span<const float> interleaved, int channel, std::uint64_t first, std::uint64_t count);

// The first frame whose left sample reaches `level` in magnitude, or the frame count when none
// does.
std::uint64_t onsetFrame(std::span<const float> interleaved, float level);

}  // namespace zel::core::engine::test
