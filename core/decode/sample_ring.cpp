/*
 * Passes floats from one writing thread to one reading thread through a power-of-two buffer. push
 * copies samples in and then raises the write count; pop and skip see that count, take or drop
 * what lies behind it, and raise the read count to give the space back. A full ring makes push
 * return 0, and an empty one does the same for pop.
 */
#include "core/decode/sample_ring.h"

#include <algorithm>
#include <bit>

namespace zel::core::decode {

SampleRing::SampleRing(std::size_t floats)
    : storage_(std::make_unique<float[]>(std::bit_ceil(std::max<std::size_t>(floats, 2)))),
      mask_(std::bit_ceil(std::max<std::size_t>(floats, 2)) - 1) {}

std::size_t SampleRing::push(std::span<const float> samples) noexcept {
  const std::uint64_t write = writeCount_.load(std::memory_order_relaxed);
  const std::uint64_t read = readCount_.load(std::memory_order_acquire);
  // The difference of the counts is the fill: capacity 8, write 13 and read 6 hold 7 floats, so 1
  // fits.
  const std::size_t count = std::min<std::uint64_t>(samples.size(), capacity() - (write - read));
  const std::size_t start = write & mask_;
  // The copy is split at the buffer's end: start 6 and count 5 in capacity 8 put 2 floats there
  // and 3 at index 0.
  const std::size_t first = std::min(count, capacity() - start);
  std::copy_n(samples.data(), first, storage_.get() + start);
  std::copy_n(samples.data() + first, count - first, storage_.get());
  writeCount_.store(write + count, std::memory_order_release);
  return count;
}

std::size_t SampleRing::pop(std::span<float> out) noexcept {
  const std::uint64_t read = readCount_.load(std::memory_order_relaxed);
  const std::uint64_t write = writeCount_.load(std::memory_order_acquire);
  const std::size_t count = std::min<std::uint64_t>(out.size(), write - read);
  const std::size_t start = read & mask_;
  const std::size_t first = std::min(count, capacity() - start);
  std::copy_n(storage_.get() + start, first, out.data());
  std::copy_n(storage_.get(), count - first, out.data() + first);
  // Stored after the copies, because the producer may overwrite these slots once it sees the new
  // count.
  readCount_.store(read + count, std::memory_order_release);
  return count;
}

std::size_t SampleRing::skip(std::uint64_t floats) noexcept {
  const std::uint64_t read = readCount_.load(std::memory_order_relaxed);
  const std::uint64_t write = writeCount_.load(std::memory_order_acquire);
  const std::size_t count = std::min(floats, write - read);
  readCount_.store(read + count, std::memory_order_release);
  return count;
}

}  // namespace zel::core::decode
