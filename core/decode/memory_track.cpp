#include "core/decode/memory_track.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>

namespace zel::core::decode {

namespace {

// Frames a chunk is decoded in, between two looks at whether the track is being destroyed.
constexpr std::uint64_t readPieceFrames = 4096;

// Room for a track whose length is only estimated: twice the estimate and a chunk. An estimate
// from the file's size is close for a constant bitrate and may be far off for a variable one.
std::uint64_t capacityFor(std::uint64_t frames, std::uint64_t chunkFrames, bool exact) {
  if (exact || frames == 0) return frames;
  if (frames > (UINT64_MAX - chunkFrames) / 2) return frames;
  return 2 * frames + chunkFrames;
}

}  // namespace

std::expected<std::unique_ptr<MemoryTrack>, std::unique_ptr<api::Decoder>> makeMemoryTrack(
    std::unique_ptr<api::Decoder> decoder, std::uint64_t frames, std::uint64_t chunkFrames,
    std::uint32_t sampleRate, std::optional<std::uint64_t> firstSoundReach) {
  chunkFrames = std::max<std::uint64_t>(chunkFrames, 1);
  const std::uint64_t capacity = capacityFor(frames, chunkFrames, decoder->lengthIsExact());
  const std::uint64_t chunkSlots = capacity / chunkFrames + (capacity % chunkFrames != 0 ? 1 : 0);
  if (capacity > SIZE_MAX / (2 * sizeof(float))) return std::unexpected(std::move(decoder));
  std::optional<SampleMemory> samples = SampleMemory::allocate(2 * capacity);
  if (!samples) return std::unexpected(std::move(decoder));

  std::unique_ptr<MemoryTrack> track;
  try {
    auto peaks = std::make_shared<api::TrackPeaks>(frames);
    auto chunkReady = std::make_unique<std::atomic<std::uint8_t>[]>(chunkSlots);
    track.reset(new MemoryTrack(std::move(decoder), frames, capacity, chunkFrames, std::move(*samples),
                                std::move(peaks), sampleRate, std::move(chunkReady)));
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::move(decoder));
  } catch (const std::length_error&) {
    return std::unexpected(std::move(decoder));
  }

  if (firstSoundReach) {
    track->search_.emplace(*firstSoundReach);
    track->startSearch.store(api::StartSearch::running, std::memory_order_relaxed);
  }
  if (chunkSlots > 0) track->decodeChunk(0);
  track->advanceSearch();
  try {
    track->loader_ = std::thread(&MemoryTrack::loadRemaining, track.get());
  } catch (const std::system_error&) {
    std::unique_ptr<api::Decoder> back = std::move(track->decoder_);
    (void)back->seek(0);
    return std::unexpected(std::move(back));
  }
  return track;
}

MemoryTrack::MemoryTrack(std::unique_ptr<api::Decoder> decoder, std::uint64_t frames,
                         std::uint64_t capacityFrames, std::uint64_t chunkFrames,
                         SampleMemory samples,
                         std::shared_ptr<api::TrackPeaks> peaks, std::uint32_t sampleRate,
                         std::unique_ptr<std::atomic<std::uint8_t>[]> chunkReady)
    : decoder_(std::move(decoder)),
      frames_(frames),
      capacityFrames_(capacityFrames),
      lengthExact_(capacityFrames == frames),
      chunkFrames_(chunkFrames),
      samples_(std::move(samples)),
      peaks_(std::move(peaks)),
      peakFilter_(sampleRate),
      chunkReady_(std::move(chunkReady)) {}

MemoryTrack::~MemoryTrack() {
  stop_.store(true, std::memory_order_relaxed);
  if (loader_.joinable()) loader_.join();
}

// Audio thread: no lock, no allocation, no free, no wait. A chunk that is not decoded yet ends
// the read and becomes the loader's next chunk.
std::uint64_t MemoryTrack::read(std::span<float> interleavedStereo) noexcept {
  const std::uint64_t frames = length();
  const std::uint64_t wanted = interleavedStereo.size() / 2;
  std::uint64_t copied = 0;
  while (copied < wanted && readFrame_ < frames) {
    const std::uint64_t chunk = readFrame_ / chunkFrames_;
    if (!chunkIsReady(chunk)) {
      requestedChunk_.store(static_cast<std::int64_t>(chunk), std::memory_order_relaxed);
      break;
    }
    const std::uint64_t chunkStart = chunk * chunkFrames_;
    const std::uint64_t chunkEnd = chunkStart + std::min(chunkFrames_, frames - chunkStart);
    const std::uint64_t count = std::min(wanted - copied, chunkEnd - readFrame_);
    std::copy_n(samples_.data() + 2 * readFrame_, 2 * count, interleavedStereo.data() + 2 * copied);
    readFrame_ += count;
    copied += count;
  }
  return copied;
}

// Audio thread: no lock, no allocation, no free, no wait.
void MemoryTrack::seek(std::uint64_t frame) noexcept {
  const std::uint64_t frames = length();
  readFrame_ = std::min(frame, frames);
  if (readFrame_ == frames) return;
  const std::uint64_t chunk = readFrame_ / chunkFrames_;
  if (!chunkIsReady(chunk))
    requestedChunk_.store(static_cast<std::int64_t>(chunk), std::memory_order_relaxed);
}

float MemoryTrack::loadProgress() const noexcept {
  const std::uint64_t chunks = chunkCount();
  if (chunks == 0) return 1.0f;
  const std::uint64_t decoded = std::min(decodedChunks_.load(std::memory_order_relaxed), chunks);
  return static_cast<float>(decoded) / static_cast<float>(chunks);
}

// Loader thread (or the making thread, for chunk 0).
void MemoryTrack::decodeChunk(std::uint64_t chunk) {
  const std::uint64_t start = chunk * chunkFrames_;
  const std::uint64_t frames = std::min(chunkFrames_, decodableFrames() - start);
  float* out = samples_.data() + 2 * start;

  // Seek only where the decoder does not already stand: after the previous chunk it continues
  // there, but after a short or failed read its position says nothing about this chunk.
  if (decoderFrame_ != start) decoderFrame_ = decoder_->seek(start) ? start : unknownFrame;
  std::uint64_t got = 0;
  while (decoderFrame_ == start + got && got < frames) {
    // In pieces, so that a track being destroyed (on the user-interface thread, which waits for
    // this thread) stops within a piece rather than a whole chunk; the chunk is never used then.
    if (stop_.load(std::memory_order_relaxed)) return;
    const std::uint64_t piece = std::min(frames - got, readPieceFrames);
    auto read = decoder_->read(std::span<float>(out + 2 * got, 2 * piece));
    if (!read) {
      decoderFrame_ = unknownFrame;
      break;
    }
    if (*read == 0) break;
    got += *read;
    decoderFrame_ = start + got;
  }
  // What could not be decoded plays as silence; a chunk is never left half-written.
  std::fill(out + 2 * got, out + 2 * frames, 0.0f);
  peakFilter_.update(*peaks_, start, std::span<const float>(out, 2 * frames));

  chunkReady_[chunk].store(1, std::memory_order_release);
  decodedChunks_.fetch_add(1, std::memory_order_relaxed);
  nextChunk_ = chunk + 1;
}

std::uint64_t MemoryTrack::chooseChunk() {
  const std::uint64_t chunks = chunkCount();
  const std::int64_t requested = requestedChunk_.load(std::memory_order_relaxed);
  if (requested >= 0 && static_cast<std::uint64_t>(requested) < chunks &&
      !chunkIsReady(static_cast<std::uint64_t>(requested)))
    return static_cast<std::uint64_t>(requested);
  if (nextChunk_ < chunks && !chunkIsReady(nextChunk_)) return nextChunk_;
  while (firstMissing_ < chunks && chunkIsReady(firstMissing_)) ++firstMissing_;
  return firstMissing_;
}

// Loader thread. The decoder keeps its read position, so decoding goes on where chunk 0 ended.
void MemoryTrack::settleLength() {
  const std::uint64_t exact = decoder_->exactLength();
  lengthExact_ = true;
  if (exact != 0) frames_.store(std::min(exact, capacityFrames_), std::memory_order_relaxed);
}

// Loader thread (or the making thread, for chunk 0). The chunks are scanned in order, each as
// far as it was decoded; the search ends without a sound at the end of a track of exact length.
void MemoryTrack::advanceSearch() {
  if (!search_ || search_->ended()) return;
  const std::uint64_t chunks = chunksFor(decodableFrames());
  while (searchChunk_ < chunks && chunkIsReady(searchChunk_)) {
    const std::uint64_t start = searchChunk_ * chunkFrames_;
    const std::uint64_t frames = std::min(chunkFrames_, decodableFrames() - start);
    ++searchChunk_;
    if (!search_->scan(std::span<const float>(samples_.data() + 2 * start, 2 * frames))) break;
  }
  if (!search_->ended() && lengthExact_ && searchChunk_ >= chunks) search_->stop();
  if (search_->ended()) search_->publishTo(*this);
}

void MemoryTrack::loadRemaining() {
  if (!lengthExact_) settleLength();
  advanceSearch();
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::uint64_t chunk = chooseChunk();
    if (chunk == chunkCount()) return;
    decodeChunk(chunk);
    advanceSearch();
  }
}

}  // namespace zel::core::decode
