#pragma once

// Shared by the decode tests: reading a decoder or a source whole, comparing sample runs, and
// decoders that wrap a real one to hold it at a chosen point or to change its reported length.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/api/audio_source.h"
#include "core/api/decoder.h"
#include "core/decode/open_decoder.h"
#include "tests/support/audio_files.h"

namespace zel::core::decode::testing {

// Decodes everything left, in reads of `piece` frames; fails the test on a read error.
inline std::vector<float> readAll(api::Decoder& decoder, std::size_t piece = 1000) {
  std::vector<float> all;
  std::vector<float> buffer(2 * piece);
  for (;;) {
    auto got = decoder.read(buffer);
    EXPECT_TRUE(got.has_value()) << got.error();
    if (!got || *got == 0) return all;
    all.insert(all.end(), buffer.begin(), buffer.begin() + 2 * *got);
  }
}

// Decodes until the end or the first failure, whichever comes first.
inline std::vector<float> readUntilFailure(api::Decoder& decoder) {
  std::vector<float> all;
  std::vector<float> buffer(2 * 1000);
  for (;;) {
    auto got = decoder.read(buffer);
    if (!got || *got == 0) return all;
    all.insert(all.end(), buffer.begin(), buffer.begin() + 2 * *got);
  }
}

inline std::unique_ptr<api::Decoder> openOrFail(const std::filesystem::path& path,
                                                std::uint32_t rate) {
  auto decoder = openDecoder(path, rate);
  EXPECT_TRUE(decoder.has_value()) << decoder.error();
  return decoder ? std::move(*decoder) : nullptr;
}

inline std::vector<float> decodeFile(const std::filesystem::path& path, std::uint32_t rate) {
  auto decoder = openOrFail(path, rate);
  return decoder ? readAll(*decoder) : std::vector<float>{};
}

// The largest difference between `actual` and `expected` starting at frame `frame` of the
// latter; infinite when `expected` is too short.
inline float maxDifference(std::span<const float> actual, std::span<const float> expected,
                           std::uint64_t frame) {
  if (expected.size() < 2 * frame + actual.size()) return INFINITY;
  float worst = 0;
  for (std::size_t i = 0; i < actual.size(); ++i)
    worst = std::max(worst, std::fabs(actual[i] - expected[2 * frame + i]));
  return worst;
}

// Reads a source until it has given `frames` frames or has finished, waiting a little whenever
// nothing is ready; gives up after ten seconds.
inline std::vector<float> readSource(api::AudioSource& source, std::uint64_t frames,
                                     std::size_t piece = 997) {
  std::vector<float> out;
  std::vector<float> buffer(2 * piece);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (out.size() < 2 * frames && std::chrono::steady_clock::now() < deadline) {
    const std::size_t want = std::min<std::uint64_t>(piece, frames - out.size() / 2);
    const std::uint64_t got = source.read(std::span<float>(buffer.data(), 2 * want));
    out.insert(out.end(), buffer.begin(), buffer.begin() + 2 * got);
    if (got > 0) continue;
    if (source.finished()) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return out;
}

// A real decoder that can be held: reads wait once `frameBudget` frames have been given, and
// seeks wait while seeks are held. Records every seek target.
class GatedDecoder final : public api::Decoder {
 public:
  explicit GatedDecoder(std::unique_ptr<api::Decoder> inner) : inner_(std::move(inner)) {}

  std::expected<std::uint64_t, std::string> read(std::span<float> out) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return given_ < budget_; });
    --waiting_;
    const std::uint64_t allowed = std::min<std::uint64_t>(out.size() / 2, budget_ - given_);
    auto got = inner_->read(out.first(2 * allowed));
    if (got) given_ += *got;
    return got;
  }

  std::expected<void, std::string> seek(std::uint64_t frame) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holdSeeks_; });
    --waiting_;
    seeks_.push_back(frame);
    return inner_->seek(frame);
  }

  std::uint64_t length() const override { return inner_->length(); }

  void setFrameBudget(std::uint64_t frames) {
    std::lock_guard lock(mutex_);
    budget_ = frames;
    changed_.notify_all();
  }
  void holdSeeks(bool hold) {
    std::lock_guard lock(mutex_);
    holdSeeks_ = hold;
    changed_.notify_all();
  }
  void release() {
    std::lock_guard lock(mutex_);
    budget_ = UINT64_MAX;
    holdSeeks_ = false;
    changed_.notify_all();
  }
  // Waits until the decoding thread is held in a read or a seek.
  bool waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      return waiting_ > 0 && (given_ >= budget_ || holdSeeks_);
    });
  }
  std::vector<std::uint64_t> seeks() {
    std::lock_guard lock(mutex_);
    return seeks_;
  }

 private:
  std::unique_ptr<api::Decoder> inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t budget_ = UINT64_MAX;  // frames that may be given in all
  std::uint64_t given_ = 0;
  bool holdSeeks_ = false;
  int waiting_ = 0;
  std::vector<std::uint64_t> seeks_;
};

// A real decoder that reports another length (0: not known).
class RelabelledDecoder final : public api::Decoder {
 public:
  RelabelledDecoder(std::unique_ptr<api::Decoder> inner, std::uint64_t length)
      : inner_(std::move(inner)), length_(length) {}
  std::expected<std::uint64_t, std::string> read(std::span<float> out) override {
    return inner_->read(out);
  }
  std::expected<void, std::string> seek(std::uint64_t frame) override {
    return inner_->seek(frame);
  }
  std::uint64_t length() const override { return length_; }

 private:
  std::unique_ptr<api::Decoder> inner_;
  std::uint64_t length_;
};

// Stereo test audio whose channels differ, so a swap or a shift shows.
inline zel::test::TestAudio twoVoices(std::uint64_t frames, std::uint32_t rate = 44100) {
  zel::test::TestAudio left = zel::test::tone(frames, 440, 0.4f, rate, 1);
  zel::test::TestAudio right = zel::test::tone(frames, 1250, 0.3f, rate, 1);
  zel::test::TestAudio audio = zel::test::silence(frames, rate, 2);
  for (std::uint64_t f = 0; f < frames; ++f) {
    audio.samples[2 * f] = left.samples[f];
    audio.samples[2 * f + 1] = right.samples[f] + 0.1f * left.samples[f];
  }
  return audio;
}

}  // namespace zel::core::decode::testing
