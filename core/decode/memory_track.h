#pragma once

// A track held wholly in memory, decoded in chunks by a loader thread of its own, so that any
// position can be reached at once (scratching needs it). Chunk 0 is decoded before the track is
// made, so playback can start immediately. The loader decodes the chunk the reader waits for
// first, then goes on in order from there, and fills the gaps it left behind last. It fills the
// track's peaks as it goes.
//
// A decoder whose length is an estimate (an MP3 opened without its length scan) gets room for
// twice that, as address space only: pages are touched as they are decoded. The loader first
// makes the length exact; `length` then changes, and the deck's status with it.
//
// With a first-sound search, the loader scans the chunks in order as they are ready (chunk 0 on
// the making thread) and hands the result to the deck through `startFrame` and `startSearch`.
//
// Threads: the loader writes the samples, the ready flags, `decodedChunks_`, `frames_` and the
// peaks, and owns the decoder, the peak filter, the search, `nextChunk_`, `firstMissing_` and
// `decoderFrame_`. The audio thread owns `readFrame_` and writes `requestedChunk_`. A chunk's
// samples and peaks are written before its ready flag is stored (release); the reader loads the
// flag (acquire) before it copies.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <thread>

#include "core/api/audio_source.h"
#include "core/api/decoder.h"
#include "core/api/track_peaks.h"
#include "core/decode/band_peak_filter.h"
#include "core/decode/first_sound.h"
#include "core/decode/sample_memory.h"

namespace zel::core::decode {

class MemoryTrack final : public api::AudioSource {
 public:
  static constexpr std::uint64_t standardChunkFrames = 65536;

  ~MemoryTrack() override;
  MemoryTrack(const MemoryTrack&) = delete;
  MemoryTrack& operator=(const MemoryTrack&) = delete;

  // Audio thread: no lock, no allocation, no free, no wait.
  std::uint64_t read(std::span<float> interleavedStereo) noexcept override;
  void seek(std::uint64_t frame) noexcept override;
  std::uint64_t length() const noexcept override { return frames_.load(std::memory_order_relaxed); }
  bool finished() const noexcept override { return readFrame_ >= length(); }
  float loadProgress() const noexcept override;
  bool isInMemory() const noexcept override { return true; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return peaks_; }

  // Chunks of the track at its current length.
  std::uint64_t chunkCount() const { return chunksFor(length()); }
  std::uint64_t chunkFrames() const { return chunkFrames_; }

 private:
  MemoryTrack(std::unique_ptr<api::Decoder> decoder, std::uint64_t frames,
              std::uint64_t capacityFrames, std::uint64_t chunkFrames,
              SampleMemory samples, std::shared_ptr<api::TrackPeaks> peaks, std::uint32_t sampleRate,
              std::unique_ptr<std::atomic<std::uint8_t>[]> chunkReady);

  std::uint64_t chunksFor(std::uint64_t frames) const {
    return frames / chunkFrames_ + (frames % chunkFrames_ != 0 ? 1 : 0);
  }
  bool chunkIsReady(std::uint64_t chunk) const {
    return chunkReady_[chunk].load(std::memory_order_acquire) != 0;
  }
  // Loader: where decoding may go, the length once it is exact, the room before.
  std::uint64_t decodableFrames() const { return lengthExact_ ? length() : capacityFrames_; }
  void decodeChunk(std::uint64_t chunk);
  // The chunk the loader should decode next, or the chunk count when every chunk is decoded.
  std::uint64_t chooseChunk();
  void settleLength();
  // Scans the ready chunks after the last one scanned; publishes the result once it is known.
  void advanceSearch();
  void loadRemaining();

  friend std::expected<std::unique_ptr<MemoryTrack>, std::unique_ptr<api::Decoder>>
  makeMemoryTrack(std::unique_ptr<api::Decoder>, std::uint64_t, std::uint64_t, std::uint32_t,
                  std::optional<std::uint64_t>);

  std::unique_ptr<api::Decoder> decoder_;
  std::atomic<std::uint64_t> frames_;     // the track's length at the decoder's rate
  const std::uint64_t capacityFrames_;    // the samples held: the length when it is exact
  bool lengthExact_;                      // loader: frames_ is exact
  const std::uint64_t chunkFrames_;       // at least 1
  SampleMemory samples_;                  // 2 x capacityFrames_, interleaved stereo
  std::shared_ptr<api::TrackPeaks> peaks_;
  BandPeakFilter peakFilter_;  // loader: fills peaks_ from the decoded chunks
  std::unique_ptr<std::atomic<std::uint8_t>[]> chunkReady_;  // 1 once a chunk is decoded; per
                                                             // chunk of the capacity
  std::atomic<std::int64_t> requestedChunk_{-1};  // the chunk the reader waits for; -1 none
  std::atomic<std::uint64_t> decodedChunks_{0};
  std::atomic<bool> stop_{false};
  std::uint64_t readFrame_ = 0;     // audio thread: the read position
  std::uint64_t nextChunk_ = 0;     // loader: the chunk after the last one decoded
  std::uint64_t firstMissing_ = 0;  // loader: where the search for an undecoded chunk resumes
  // Loader: the frame the decoder will give next; unknownFrame after a failed read or seek.
  std::uint64_t decoderFrame_ = 0;
  std::optional<FirstSoundScan> search_;  // loader: the first-sound search, when asked
  std::uint64_t searchChunk_ = 0;         // loader: the next chunk the search scans
  std::thread loader_;

  static constexpr std::uint64_t unknownFrame = ~std::uint64_t{0};
  static_assert(std::atomic<std::int64_t>::is_always_lock_free);
  static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
};

// Allocates the samples (zeroed) and the peaks, decodes chunk 0 on the calling thread and starts
// the loader. A chunk size of 0 counts as 1. With `firstSoundReach`, the first-sound search runs
// over the decoded chunks up to that many frames; it has ended when this returns if chunk 0 told
// it. When the memory or the loader thread cannot be had, the decoder is handed back, standing at
// frame 0, to be streamed instead.
std::expected<std::unique_ptr<MemoryTrack>, std::unique_ptr<api::Decoder>> makeMemoryTrack(
    std::unique_ptr<api::Decoder> decoder, std::uint64_t frames, std::uint64_t chunkFrames,
    std::uint32_t sampleRate, std::optional<std::uint64_t> firstSoundReach = std::nullopt);

}  // namespace zel::core::decode
