#include "core/decode/streaming_source.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace zel::core::decode {

namespace {

std::size_t blockFramesFor(std::size_t ringFloats) {
  return std::clamp<std::size_t>(ringFloats / 8, 1, 4096);
}

}  // namespace

StreamingSource::StreamingSource(std::unique_ptr<api::Decoder> decoder, std::uint64_t ringFrames)
    : decoder_(std::move(decoder)),
      length_(decoder_->length()),
      ring_(2 * ringFrames),
      block_(2 * blockFramesFor(ring_.capacity())) {}

std::expected<std::unique_ptr<StreamingSource>, std::string> StreamingSource::make(
    std::unique_ptr<api::Decoder> decoder, std::uint64_t ringFrames) {
  std::unique_ptr<StreamingSource> source(new StreamingSource(std::move(decoder), ringFrames));
  while (source->decodeBlock()) {
  }
  try {
    source->filler_ = std::thread(&StreamingSource::fill, source.get());
  } catch (const std::system_error& error) {
    return std::unexpected(std::string("cannot start the decoding thread: ") + error.what());
  }
  return source;
}

StreamingSource::~StreamingSource() {
  stop_.store(true, std::memory_order_relaxed);
  if (filler_.joinable()) filler_.join();
}

// Audio thread: no lock, no allocation, no free, no wait.
std::uint64_t StreamingSource::read(std::span<float> interleavedStereo) noexcept {
  // Counted before the generation is loaded: while the generation is old, everything counted
  // here was pushed before the filler handled the seek, so dropping it cannot lose new samples.
  const std::uint64_t stale = ring_.readable();
  if (readyGeneration_.load(std::memory_order_acquire) != audioGeneration_) {
    ring_.skip(stale);
    return 0;
  }
  // Samples pushed before the seek was handled lie before ringStart_.
  const std::uint64_t start = ringStart_.load(std::memory_order_relaxed);
  const std::uint64_t consumed = ring_.readCount();
  if (consumed < start) ring_.skip(start - consumed);
  if (ring_.readCount() < start) return 0;
  return ring_.pop(interleavedStereo.first(interleavedStereo.size() & ~std::size_t{1})) / 2;
}

// Audio thread: no lock, no allocation, no free, no wait. The ring is dropped before the new
// generation is published, so that nothing the filler pushes for it can be dropped here.
void StreamingSource::seek(std::uint64_t frame) noexcept {
  seekTarget_.store(length_ != 0 ? std::min(frame, length_) : frame, std::memory_order_relaxed);
  ++audioGeneration_;
  ring_.skipAll();
  requestedGeneration_.store(audioGeneration_, std::memory_order_release);
}

bool StreamingSource::finished() const noexcept {
  if (readyGeneration_.load(std::memory_order_acquire) != audioGeneration_) return false;
  // `ended_` first: the filler pushes its last block before it sets it.
  if (!ended_.load(std::memory_order_acquire)) return false;
  return ring_.readable() == 0;
}

bool StreamingSource::decodeBlock() {
  if (ended_.load(std::memory_order_relaxed)) return false;
  if (ring_.writable() < block_.size()) return false;
  auto got = decoder_->read(block_);
  if (!got || *got == 0) {
    ended_.store(true, std::memory_order_release);
    return false;
  }
  ring_.push(std::span<const float>(block_.data(), 2 * *got));
  return true;
}

void StreamingSource::handleSeek(std::uint32_t generation) {
  const bool sought = decoder_->seek(seekTarget_.load(std::memory_order_relaxed)).has_value();
  ended_.store(!sought, std::memory_order_relaxed);
  ringStart_.store(ring_.writeCount(), std::memory_order_relaxed);
  handledGeneration_ = generation;
  readyGeneration_.store(generation, std::memory_order_release);
}

void StreamingSource::fill() {
  using namespace std::chrono_literals;
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::uint32_t requested = requestedGeneration_.load(std::memory_order_acquire);
    if (requested != handledGeneration_) handleSeek(requested);
    if (!decodeBlock()) std::this_thread::sleep_for(2ms);
  }
}

}  // namespace zel::core::decode
