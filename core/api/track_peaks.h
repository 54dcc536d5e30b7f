#pragma once

// The coloured waveform of a track: for every 256 frames, the peak level of three frequency
// bands (low, mid, high) as bytes of one 32-bit entry. Filled by the memory track's loader thread
// while it decodes (the band filters are decode/band_peak_filter.h); read by the views on the
// user-interface thread while it fills. Each entry is a relaxed atomic word: a reader sees the
// old or the new word whole, and values only grow.

#include <algorithm>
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

  explicit TrackPeaks(std::uint64_t frames) : entries_((frames + framesPerEntry - 1) / framesPerEntry) {}
  TrackPeaks(const TrackPeaks&) = delete;
  TrackPeaks& operator=(const TrackPeaks&) = delete;

  // Merges by maximum, so an entry touched by two updates keeps the larger peak of each band and
  // a repeat never lowers it. An index past the end is ignored. One writer only.
  void raise(std::size_t index, BandPeaks peaks) {
    if (index >= entries_.size()) return;
    const BandPeaks old = unpack(entries_[index].load(std::memory_order_relaxed));
    const std::uint32_t merged = std::uint32_t{std::max(old.low, peaks.low)} |
                                 std::uint32_t{std::max(old.mid, peaks.mid)} << 8 |
                                 std::uint32_t{std::max(old.high, peaks.high)} << 16;
    entries_[index].store(merged, std::memory_order_relaxed);
  }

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
  std::vector<std::atomic<std::uint32_t>> entries_;
};

}  // namespace zel::core::api
