#pragma once

// The coloured waveform of a track: for every 256 frames, the peak level of three frequency
// bands (low, mid, high) as bytes of one 32-bit entry. Filled by the memory track's loader thread
// while it decodes; read by the views on the user-interface thread while it fills. Each entry is
// a relaxed atomic word: a reader sees the old or the new word whole, and values only grow.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace zel::core::api {

// The three band peaks of one entry, each 0..255 (255 = full scale).
struct BandPeaks {
  std::uint8_t low = 0;
  std::uint8_t mid = 0;
  std::uint8_t high = 0;
};

class TrackPeaks {
 public:
  static constexpr std::uint32_t framesPerEntry = 256;

  TrackPeaks(std::uint64_t frames, std::uint32_t sampleRate);
  TrackPeaks(const TrackPeaks&) = delete;
  TrackPeaks& operator=(const TrackPeaks&) = delete;

  // Folds interleaved stereo frames that begin at `startFrame` into the entries. One writer only.
  void update(std::uint64_t startFrame, std::span<const float> interleavedStereo);

  // Entry i covers frames 256 i .. 256 i + 255: byte 0 low, byte 1 mid, byte 2 high, byte 3 zero.
  std::span<const std::atomic<std::uint32_t>> entries() const { return entries_; }
  std::size_t entryCount() const { return entries_.size(); }
  std::uint32_t entry(std::size_t index) const {
    return entries_[index].load(std::memory_order_relaxed);
  }
  static BandPeaks unpack(std::uint32_t entry) {
    return {static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(entry >> 8),
            static_cast<std::uint8_t>(entry >> 16)};
  }

 private:
  void settle(float mono);
  void store(std::uint64_t frame, float low, float mid, float high);

  std::vector<std::atomic<std::uint32_t>> entries_;
  float lowCoefficient_;                // one-pole factor at 200 Hz
  std::array<float, 4> lowState_{};
  float midHighPassCoefficient_;        // 300 Hz
  std::array<float, 2> midHighPassState_{};
  float midLowPassCoefficient_;         // 2500 Hz
  std::array<float, 2> midLowPassState_{};
  float highCoefficient_;               // 4000 Hz
  std::array<float, 2> highState_{};
  std::uint64_t nextFrame_ = ~std::uint64_t{0};  // the frame that would continue the last update
};

}  // namespace zel::core::api
