#pragma once

// A callback that writes a pattern telling every channel and frame apart, and counts what it did.

#include <atomic>
#include <cstdint>
#include <span>

#include "core/audio_io/audio_callback.h"

namespace zel::test {

class PatternCallback final : public core::audio_io::AudioCallback {
 public:
  explicit PatternCallback(std::uint32_t channels) : channels_(channels) {}

  // Never 0, so that a captured frame of the pattern is never mistaken for silence.
  static float sample(std::uint64_t frame, std::uint32_t channel) {
    return 0.1f * static_cast<float>(channel + 1) + 0.0001f * static_cast<float>(frame % 997);
  }

  void render(std::span<float> interleaved) noexcept override {
    const std::uint64_t first = frames_.load(std::memory_order_relaxed);
    const std::uint64_t frames = interleaved.size() / channels_;
    for (std::uint64_t f = 0; f < frames; ++f) {
      for (std::uint32_t c = 0; c < channels_; ++c) interleaved[f * channels_ + c] = sample(first + f, c);
    }
    lastSamples_.store(interleaved.size(), std::memory_order_relaxed);
    frames_.store(first + frames, std::memory_order_release);
    calls_.fetch_add(1, std::memory_order_release);
  }

  std::uint64_t calls() const { return calls_.load(std::memory_order_acquire); }
  std::uint64_t frames() const { return frames_.load(std::memory_order_acquire); }
  std::uint64_t lastSamples() const { return lastSamples_.load(std::memory_order_relaxed); }

 private:
  std::uint32_t channels_;
  std::atomic<std::uint64_t> calls_{0};
  std::atomic<std::uint64_t> frames_{0};
  std::atomic<std::uint64_t> lastSamples_{0};
};

}  // namespace zel::test
