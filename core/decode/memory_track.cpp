#include "core/decode/memory_track.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <system_error>

namespace zel::core::decode {

std::expected<std::unique_ptr<MemoryTrack>, std::unique_ptr<api::Decoder>> makeMemoryTrack(
    std::unique_ptr<api::Decoder> decoder, std::uint64_t frames, std::uint64_t chunkFrames,
    std::uint32_t sampleRate) {
  chunkFrames = std::max<std::uint64_t>(chunkFrames, 1);
  const std::uint64_t chunkCount = frames / chunkFrames + (frames % chunkFrames != 0 ? 1 : 0);
  if (frames > SIZE_MAX / (2 * sizeof(float))) return std::unexpected(std::move(decoder));
  // calloc, not new[]: the pages of a long track are zeroed lazily by the system.
  std::unique_ptr<float[], MemoryTrack::FreeDeleter> samples(
      static_cast<float*>(std::calloc(std::max<std::uint64_t>(2 * frames, 2), sizeof(float))));
  if (!samples) return std::unexpected(std::move(decoder));

  std::unique_ptr<MemoryTrack> track;
  try {
    auto peaks = std::make_shared<api::TrackPeaks>(frames, sampleRate);
    auto chunkReady = std::make_unique<std::atomic<std::uint8_t>[]>(chunkCount);
    track.reset(new MemoryTrack(std::move(decoder), frames, chunkFrames, std::move(samples),
                                std::move(peaks), std::move(chunkReady)));
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::move(decoder));
  } catch (const std::length_error&) {
    return std::unexpected(std::move(decoder));
  }

  if (chunkCount > 0) track->decodeChunk(0);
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
                         std::uint64_t chunkFrames, std::unique_ptr<float[], FreeDeleter> samples,
                         std::shared_ptr<api::TrackPeaks> peaks,
                         std::unique_ptr<std::atomic<std::uint8_t>[]> chunkReady)
    : decoder_(std::move(decoder)),
      frames_(frames),
      chunkFrames_(chunkFrames),
      chunkCount_(frames / chunkFrames + (frames % chunkFrames != 0 ? 1 : 0)),
      samples_(std::move(samples)),
      peaks_(std::move(peaks)),
      chunkReady_(std::move(chunkReady)) {}

MemoryTrack::~MemoryTrack() {
  stop_.store(true, std::memory_order_relaxed);
  if (loader_.joinable()) loader_.join();
}

// Audio thread: no lock, no allocation, no free, no wait. A chunk that is not decoded yet ends
// the read and becomes the loader's next chunk.
std::uint64_t MemoryTrack::read(std::span<float> interleavedStereo) noexcept {
  const std::uint64_t wanted = interleavedStereo.size() / 2;
  std::uint64_t copied = 0;
  while (copied < wanted && readFrame_ < frames_) {
    const std::uint64_t chunk = readFrame_ / chunkFrames_;
    if (!chunkIsReady(chunk)) {
      requestedChunk_.store(static_cast<std::int64_t>(chunk), std::memory_order_relaxed);
      break;
    }
    const std::uint64_t chunkStart = chunk * chunkFrames_;
    const std::uint64_t chunkEnd = chunkStart + std::min(chunkFrames_, frames_ - chunkStart);
    const std::uint64_t count = std::min(wanted - copied, chunkEnd - readFrame_);
    std::copy_n(samples_.get() + 2 * readFrame_, 2 * count, interleavedStereo.data() + 2 * copied);
    readFrame_ += count;
    copied += count;
  }
  return copied;
}

// Audio thread: no lock, no allocation, no free, no wait.
void MemoryTrack::seek(std::uint64_t frame) noexcept {
  readFrame_ = std::min(frame, frames_);
  if (readFrame_ == frames_) return;
  const std::uint64_t chunk = readFrame_ / chunkFrames_;
  if (!chunkIsReady(chunk))
    requestedChunk_.store(static_cast<std::int64_t>(chunk), std::memory_order_relaxed);
}

float MemoryTrack::loadProgress() const noexcept {
  if (chunkCount_ == 0) return 1.0f;
  return static_cast<float>(decodedChunks_.load(std::memory_order_relaxed)) /
         static_cast<float>(chunkCount_);
}

// Loader thread (or the making thread, for chunk 0).
void MemoryTrack::decodeChunk(std::uint64_t chunk) {
  const std::uint64_t start = chunk * chunkFrames_;
  const std::uint64_t frames = std::min(chunkFrames_, frames_ - start);
  float* out = samples_.get() + 2 * start;

  // Seek only where the decoder does not already stand: after the previous chunk it continues
  // there, but after a short or failed read its position says nothing about this chunk.
  if (decoderFrame_ != start) decoderFrame_ = decoder_->seek(start) ? start : unknownFrame;
  std::uint64_t got = 0;
  while (decoderFrame_ == start + got && got < frames) {
    auto read = decoder_->read(std::span<float>(out + 2 * got, 2 * (frames - got)));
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
  peaks_->update(start, std::span<const float>(out, 2 * frames));

  chunkReady_[chunk].store(1, std::memory_order_release);
  decodedChunks_.fetch_add(1, std::memory_order_relaxed);
  nextChunk_ = chunk + 1;
}

std::uint64_t MemoryTrack::chooseChunk() {
  const std::int64_t requested = requestedChunk_.load(std::memory_order_relaxed);
  if (requested >= 0 && static_cast<std::uint64_t>(requested) < chunkCount_ &&
      !chunkIsReady(static_cast<std::uint64_t>(requested)))
    return static_cast<std::uint64_t>(requested);
  if (nextChunk_ < chunkCount_ && !chunkIsReady(nextChunk_)) return nextChunk_;
  while (firstMissing_ < chunkCount_ && chunkIsReady(firstMissing_)) ++firstMissing_;
  return firstMissing_;
}

void MemoryTrack::loadRemaining() {
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::uint64_t chunk = chooseChunk();
    if (chunk == chunkCount_) return;
    decodeChunk(chunk);
  }
}

}  // namespace zel::core::decode
