#pragma once

// A deck's variable-rate reader for playing without keylock: it keeps a window of source frames
// and interpolates between them (Catmull-Rom) at a fractional read position that advances by the
// play rate per output frame. The window is filled in as large reads as it allows and slides only
// when it is full, keeping the frame before the read position.
//
// Invariants: index 0 of the window is source frame `windowStart`; frames past the source's last
// one are silent; the read position never moves backwards except by `reset`.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <array>
#include <cstdint>
#include <span>

#include "core/api/audio_source.h"

namespace zel::core::engine {

class Resampler {
 public:
  static constexpr std::uint64_t windowFrames = 1024;

  Resampler() { reset(0); }

  // The next output frame is source frame `frame`; the frame before it reads as silence.
  void reset(std::uint64_t frame) noexcept;

  // Makes sure the window holds the frames the next interpolation needs. False when the source has
  // nothing ready yet.
  bool fill(api::AudioSource& source) noexcept;

  // Fills up to out.size() / 2 stereo frames at `rate` source frames per output frame (above 0).
  // Returns the frames produced: fewer at the end of the source or when it has nothing ready.
  std::uint64_t render(api::AudioSource& source, double rate, std::span<float> out) noexcept;

  // The source has delivered its last frame and the read position has passed it.
  bool finished() const noexcept;

  // The source frame the next output frame is read at (fractional).
  double position() const noexcept { return windowStart_ + readPosition_; }

 private:
  alignas(32) std::array<float, 2 * windowFrames> window_{};  // interleaved stereo
  std::uint64_t count_ = 0;      // valid frames in the window
  double readPosition_ = 0;      // fractional index into the window
  double windowStart_ = 0;       // the source frame at window index 0
  bool ended_ = false;           // the source has delivered its last frame
  std::uint64_t endIndex_ = 0;   // the window index just past the last frame, when ended
};

}  // namespace zel::core::engine
