#pragma once

// A track played while it decodes: a filler thread decodes ahead into a ring of about one second,
// for tracks too long for memory or of unknown length. Not random access (no scratching).
//
// Seeking is a hand-off by generations. The audio thread drops what the ring holds, then stores
// the target and publishes a new requested generation; the filler seeks the decoder, notes where
// the new generation's samples begin in the ring (`ringStart_`), and publishes the generation as
// ready. Until then reads give nothing; afterwards they drop what lies before `ringStart_`.
//
// Before it fills, the filler makes an estimated length exact (an MP3 opened without its length
// scan; `length` changes, and the deck's status with it) and, with a first-sound search that the
// pre-fill did not end, decodes on from the pre-filled frames without keeping them, until the
// search ends, and then goes back to where the pre-fill stopped. A seek, or the deck starting to
// read, ends the search without a sound: the performer has taken the deck over.
//
// Threads: the filler is the ring's producer and stores `ended_`, `ringStart_`, `length_` and
// `readyGeneration_` (the last with release, after the other two) and owns `handledGeneration_`,
// the decoder and the search. The audio thread is the consumer (also in seeks, which drop) and
// stores `seekTarget_` and `requestedGeneration_` (the last with release, after the target) and
// owns `audioGeneration_`.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/api/audio_source.h"
#include "core/api/decoder.h"
#include "core/decode/first_sound.h"
#include "core/decode/sample_ring.h"

namespace zel::core::decode {

class StreamingSource final : public api::AudioSource {
 public:
  // Sizes the ring for 2 x ringFrames floats, pre-fills it and starts the filler. With
  // `firstSoundReach`, the first-sound search runs over the decoded frames up to that many; it
  // has ended when this returns if the pre-fill told it. Fails only when the thread cannot be
  // started.
  static std::expected<std::unique_ptr<StreamingSource>, std::string> make(
      std::unique_ptr<api::Decoder> decoder, std::uint64_t ringFrames,
      std::optional<std::uint64_t> firstSoundReach = std::nullopt);

  ~StreamingSource() override;
  StreamingSource(const StreamingSource&) = delete;
  StreamingSource& operator=(const StreamingSource&) = delete;

  // Audio thread: no lock, no allocation, no free, no wait.
  std::uint64_t read(std::span<float> interleavedStereo) noexcept override;
  void seek(std::uint64_t frame) noexcept override;
  std::uint64_t length() const noexcept override { return length_.load(std::memory_order_relaxed); }
  bool finished() const noexcept override;
  float loadProgress() const noexcept override { return 1.0f; }
  bool isInMemory() const noexcept override { return false; }
  std::shared_ptr<const api::TrackPeaks> peaks() const noexcept override { return nullptr; }

  std::size_t ringCapacity() const { return ring_.capacity(); }
  // Frames decoded per step: the ring's capacity in floats / 8, within 1..4096.
  std::uint64_t blockFrames() const { return block_.size() / 2; }

 private:
  StreamingSource(std::unique_ptr<api::Decoder> decoder, std::uint64_t ringFrames);

  // Filler thread: returns whether it did any work.
  bool decodeBlock();
  void handleSeek(std::uint32_t generation);
  // Filler thread: the rest of the first-sound search, beyond the pre-filled frames.
  void searchAhead();
  bool deckTookOver() const;
  void fill();

  std::unique_ptr<api::Decoder> decoder_;
  std::atomic<std::uint64_t> length_;  // the decoder's length; 0 when not known
  SampleRing ring_;
  std::vector<float> block_;    // 2 x blockFrames
  std::atomic<bool> ended_{false};  // the decoder gave its last frame for the ready generation
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> seekTarget_{0};  // frame
  std::atomic<std::uint32_t> requestedGeneration_{0};
  std::atomic<std::uint32_t> readyGeneration_{0};
  std::atomic<std::uint64_t> ringStart_{0};  // write count where the ready generation begins
  std::uint32_t audioGeneration_ = 0;        // audio thread: its own count of seeks
  std::uint32_t handledGeneration_ = 0;      // filler: the last seek it handled
  std::optional<FirstSoundScan> search_;     // filler: the first-sound search, when asked
  std::thread filler_;

  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
  static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace zel::core::decode
