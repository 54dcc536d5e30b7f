#pragma once

// Test doubles for what a deck plays through: an audio source over samples the test holds, and a
// stretcher that copies the source one to one. Neither allocates, frees or locks in the calls the
// audio thread makes. The source can play an in-memory track, a streamed one (not in memory, and
// answering the first reads after every seek with nothing, as a stream does until its filler has
// sought), a track whose decoding lags behind (nothing ready past `readyFrames`), or one of
// unknown length.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "core/api/audio_source.h"
#include "core/engine/time_stretcher.h"

namespace zel::core::engine::test {

// Left = frame index, right = minus it: every frame tells where it came from.
inline std::vector<float> rampSamples(std::uint64_t frames) {
  std::vector<float> samples(2 * frames);
  for (std::uint64_t i = 0; i < frames; ++i) {
    samples[2 * i] = static_cast<float>(i);
    samples[2 * i + 1] = -static_cast<float>(i);
  }
  return samples;
}

// A frame as a start from silence plays it: `frame` frames after the start it is heard at
// (frame + 1) / fadeFrames of its level, until the fade-in is through.
inline float fadedIn(float sample, std::uint64_t frame, std::uint64_t fadeFrames = 240) {
  if (frame >= fadeFrames) return sample;
  return sample * (static_cast<float>(frame + 1) / static_cast<float>(fadeFrames));
}

inline std::vector<float> constantSamples(std::uint64_t frames, float value) {
  return std::vector<float>(2 * frames, value);
}

inline std::vector<float> toneSamples(std::uint64_t frames, float amplitude, double cyclesPerFrame) {
  std::vector<float> samples(2 * frames);
  for (std::uint64_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(6.283185307179586 * cyclesPerFrame * static_cast<double>(i)));
    samples[2 * i] = v;
    samples[2 * i + 1] = 0.5f * v;
  }
  return samples;
}

struct TestSourceOptions {
  bool inMemory = true;
  bool lengthKnown = true;
  std::uint64_t emptyReadsAfterSeek = 0;  // a stream's reads before its filler has sought
  std::uint64_t readyFrames = std::numeric_limits<std::uint64_t>::max();  // decoded so far
  float loadProgress = 1;
};

class TestSource final : public api::AudioSource {
 public:
  using Options = TestSourceOptions;

  explicit TestSource(std::vector<float> samples, Options options = {}, std::atomic<int>* destroyed = nullptr)
      : samples_(std::move(samples)), options_(options), destroyed_(destroyed) {}
  ~TestSource() override {
    if (destroyed_ != nullptr) destroyed_->fetch_add(1);
  }

  std::uint64_t read(std::span<float> out) noexcept override {
    ++reads;
    if (emptyReads_ > 0) {
      --emptyReads_;
      return 0;
    }
    const std::uint64_t end = std::min(frames(), options_.readyFrames);
    if (position_ >= end) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(out.size() / 2, end - position_);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(2 * position_), 2 * n, out.begin());
    position_ += n;
    return n;
  }
  void seek(std::uint64_t frame) noexcept override {
    ++seeks;
    position_ = std::min(frame, frames());
    emptyReads_ = options_.emptyReadsAfterSeek;
    if (onSeek) onSeek();
  }
  std::uint64_t length() const noexcept override { return options_.lengthKnown ? frames() : 0; }
  bool finished() const noexcept override { return emptyReads_ == 0 && position_ >= frames(); }
  float loadProgress() const noexcept override { return options_.loadProgress; }
  bool isInMemory() const noexcept override { return options_.inMemory; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return nullptr; }

  std::uint64_t frames() const { return samples_.size() / 2; }
  std::uint64_t readPosition() const { return position_; }
  void setReadyFrames(std::uint64_t frames) { options_.readyFrames = frames; }

  std::uint64_t reads = 0;
  std::uint64_t seeks = 0;
  std::function<void()> onSeek;  // runs inside every seek

 private:
  std::vector<float> samples_;
  Options options_;
  std::atomic<int>* destroyed_;
  std::uint64_t position_ = 0;
  std::uint64_t emptyReads_ = 0;
};

// Copies the source one to one whatever the rate, and records what it was asked.
class TestStretcher final : public TimeStretcher {
 public:
  void reset(std::uint64_t startFrame) noexcept override {
    start_ = startFrame;
    produced_ = 0;
    ended_ = false;
    ++resets;
  }
  std::uint64_t process(api::AudioSource& source, double rate, std::span<float> out) noexcept override {
    lastRate = std::clamp(rate, 0.5, 2.0);
    if (calls < callFrames.size()) callFrames[calls] = out.size() / 2;
    ++calls;
    const std::uint64_t n = out.size() / 2;
    std::uint64_t got = 0;
    while (got < n) {
      const std::uint64_t r = source.read(out.subspan(2 * got));
      if (r == 0) break;
      got += r;
    }
    if (got < n && source.finished()) ended_ = true;
    produced_ += got;
    return got;
  }
  double position() const noexcept override { return static_cast<double>(start_ + produced_); }
  bool finished() const noexcept override { return ended_; }

  double lastRate = 0;
  std::uint64_t resets = 0;
  std::uint64_t calls = 0;
  std::array<std::uint64_t, 64> callFrames{};  // the frames asked by the first 64 calls

 private:
  std::uint64_t start_ = 0;
  std::uint64_t produced_ = 0;
  bool ended_ = false;
};

}  // namespace zel::core::engine::test
