#pragma once

// A single-producer single-consumer ring of floats. Neither side locks, allocates or waits. The
// counts only grow; a count masked with `mask` is an index. Each count is stored by its own side
// only (release) and read by the other (acquire), and sits on a cache line of its own.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zel::core::decode {

class SampleRing {
 public:
  // Capacity: the smallest power of two not below `floats`, at least 2.
  explicit SampleRing(std::size_t floats);

  std::size_t capacity() const { return mask_ + 1; }

  // Producer: copies min(size, writable) floats; returns how many.
  std::size_t push(std::span<const float> samples) noexcept;
  // Consumer: copies min(size, readable) floats; returns how many.
  std::size_t pop(std::span<float> out) noexcept;
  // Consumer: drops min(floats, readable) floats; returns how many.
  std::size_t skip(std::uint64_t floats) noexcept;
  // Consumer: drops everything readable at the moment of the drop (counted inside it).
  std::size_t skipAll() noexcept { return skip(~std::uint64_t{0}); }

  std::uint64_t readable() const noexcept {
    return writeCount_.load(std::memory_order_acquire) - readCount_.load(std::memory_order_acquire);
  }
  std::uint64_t writable() const noexcept { return capacity() - readable(); }
  // Floats ever pushed (the producer's count) and ever popped or dropped (the consumer's).
  std::uint64_t writeCount() const noexcept { return writeCount_.load(std::memory_order_acquire); }
  std::uint64_t readCount() const noexcept { return readCount_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t cacheLine = 64;

  std::unique_ptr<float[]> storage_;
  std::size_t mask_;
  alignas(cacheLine) std::atomic<std::uint64_t> writeCount_{0};  // stored by the producer only
  alignas(cacheLine) std::atomic<std::uint64_t> readCount_{0};   // stored by the consumer only
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

}  // namespace zel::core::decode
