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
    std::unique_ptr<api::Decoder> decoder, std::uint64_t ringFrames,
    std::optional<std::uint64_t> firstSoundReach) {
  std::unique_ptr<StreamingSource> source(new StreamingSource(std::move(decoder), ringFrames));
  if (firstSoundReach) {
    source->search_.emplace(*firstSoundReach);
    source->startSearch.store(api::StartSearch::running, std::memory_order_relaxed);
  }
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
  const std::uint64_t length = this->length();
  seekTarget_.store(length != 0 ? std::min(frame, length) : frame, std::memory_order_relaxed);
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

// The first-sound search scans the blocks as they come while it runs: only the pre-fill decodes
// then, in order from frame 0.
bool StreamingSource::decodeBlock() {
  if (ended_.load(std::memory_order_relaxed)) return false;
  if (ring_.writable() < block_.size()) return false;
  auto got = decoder_->read(block_);
  const bool searching = search_ && !search_->ended();
  if (!got || *got == 0) {
    ended_.store(true, std::memory_order_release);
    if (searching) {
      search_->stop();
      search_->publishTo(*this);
    }
    return false;
  }
  const std::span<const float> frames(block_.data(), 2 * *got);
  if (searching && !search_->scan(frames)) search_->publishTo(*this);
  ring_.push(frames);
  return true;
}

// The search reads on past the pre-fill into `block_`, which is free while it runs, and the
// decoder goes back to where the pre-fill stopped, unless a seek will move it anyway.
void StreamingSource::searchAhead() {
  const std::uint64_t resume = ring_.writeCount() / 2;
  while (!search_->ended()) {
    if (stop_.load(std::memory_order_relaxed) || deckTookOver()) {
      search_->stop();
      break;
    }
    auto got = decoder_->read(block_);
    if (!got || *got == 0) {
      search_->stop();
      break;
    }
    search_->scan(std::span<const float>(block_.data(), 2 * *got));
  }
  search_->publishTo(*this);
  if (requestedGeneration_.load(std::memory_order_acquire) != handledGeneration_) return;
  if (!decoder_->seek(resume)) ended_.store(true, std::memory_order_release);
}

// A seek is waiting, or the deck has read: it plays, so the start no longer matters.
bool StreamingSource::deckTookOver() const {
  return requestedGeneration_.load(std::memory_order_acquire) != handledGeneration_ || ring_.readCount() != 0;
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
  // The decoder keeps its read position through both.
  if (!decoder_->lengthIsExact()) length_.store(decoder_->exactLength(), std::memory_order_relaxed);
  if (search_ && !search_->ended()) searchAhead();
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::uint32_t requested = requestedGeneration_.load(std::memory_order_acquire);
    if (requested != handledGeneration_) handleSeek(requested);
    if (!decodeBlock()) std::this_thread::sleep_for(2ms);
  }
}

}  // namespace zel::core::decode
