/*
 * Pulls source frames into a sliding window and interpolates the output from it. For each output
 * frame, render checks for the end, then has fill supply the neighbours; when either stops it, the
 * read position has not moved past the missing frame, so a later call resumes there. A slide
 * shifts the window's start and the indices into it together, which leaves position() unchanged.
 */
#include "core/engine/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/engine/catmull_rom.h"

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

namespace {

std::uint64_t wholePart(double position) { return static_cast<std::uint64_t>(position); }

}  // namespace

void Resampler::reset(std::uint64_t frame) noexcept {
  window_[0] = 0;
  window_[1] = 0;
  // The one valid frame is the silent left neighbour at index 0: reset(100) gives window start 99
  // and read position 1.
  count_ = 1;
  readPosition_ = 1;
  windowStart_ = static_cast<double>(frame) - 1;
  ended_ = false;
  endIndex_ = 0;
}

bool Resampler::fill(api::AudioSource& source) noexcept {
  // Interpolation at c = floor(readPosition_) reads frames c - 1 to c + 2, so c + 3 must be valid.
  while (count_ < wholePart(readPosition_) + 3) {
    if (count_ == windowFrames) {
      // Full: keep the frame before the read position at index 0. Here floor(readPosition) is past
      // windowFrames - 3, so the window always moves.
      const std::uint64_t h = wholePart(readPosition_) - 1;
      // At read position 1022.4, h is 1021: three frames move to the front and the position
      // becomes 1.4.
      std::memmove(window_.data(), window_.data() + 2 * h, 2 * (count_ - h) * sizeof(float));
      count_ -= h;
      readPosition_ -= static_cast<double>(h);
      windowStart_ += static_cast<double>(h);
      if (ended_) endIndex_ -= std::min(h, endIndex_);
      continue;
    }
    if (ended_) {
      window_[2 * count_] = 0;
      window_[2 * count_ + 1] = 0;
      ++count_;
      continue;
    }
    const std::uint64_t got =
        source.read(std::span<float>(window_).subspan(2 * count_, 2 * (windowFrames - count_)));
    if (got > 0) {
      count_ += std::min(got, windowFrames - count_);
      continue;
    }
    if (!source.finished()) return false;  // nothing ready yet
    ended_ = true;
    // Taken before any silent padding is appended, so the padding never counts as track.
    endIndex_ = count_;
  }
  return true;
}

std::uint64_t Resampler::render(api::AudioSource& source, double rate, std::span<float> out) noexcept {
  const std::uint64_t frames = out.size() / 2;
  float* o = out.data();
  for (std::uint64_t i = 0; i < frames; ++i) {
    if (finished()) return i;
    if (!fill(source)) return i;
    const std::uint64_t c = wholePart(readPosition_);
    const auto x = static_cast<float>(readPosition_ - static_cast<double>(c));
    const float* w = window_.data() + 2 * (c - 1);
    o[2 * i] = catmullRom(w[0], w[2], w[4], w[6], x);
    o[2 * i + 1] = catmullRom(w[1], w[3], w[5], w[7], x);
    readPosition_ += rate;
  }
  return frames;
}

bool Resampler::finished() const noexcept { return ended_ && wholePart(readPosition_) >= endIndex_; }

}  // namespace zel::core::engine
