#pragma once

// Latest-value hand-off from one writer thread (the audio thread) to one reader thread (the
// user-interface thread). Three slots: the writer fills its own, then swaps it into the middle
// with the fresh flag; the reader swaps the middle out only when the flag is set, so without a new
// value it reads its last record again. Neither side allocates, locks or waits.

#include <array>
#include <atomic>
#include <cstdint>

namespace zel::core::api {

template <class T>
class TripleBuffer {
 public:
  explicit TripleBuffer(const T& initial = T{}) {
    for (auto& slot : slots_) slot.value = initial;
  }
  TripleBuffer(const TripleBuffer&) = delete;
  TripleBuffer& operator=(const TripleBuffer&) = delete;

  // Writer side: fill the slot the writer holds, then publish it.
  T& writeSlot() noexcept { return slots_[writeIndex_].value; }
  void publish() noexcept {
    // acq_rel: publishes the slot just written, and takes back a slot the reader is done with.
    const std::uint8_t previous =
        middle_.exchange(static_cast<std::uint8_t>(writeIndex_ | freshFlag), std::memory_order_acq_rel);
    writeIndex_ = previous & indexMask;
  }
  void write(const T& value) noexcept {
    writeSlot() = value;
    publish();
  }

  // Reader side, once per frame: the newest record published, or the last one read again.
  const T& read() noexcept {
    if (middle_.load(std::memory_order_relaxed) & freshFlag) {
      const std::uint8_t previous = middle_.exchange(readIndex_, std::memory_order_acq_rel);
      readIndex_ = previous & indexMask;
    }
    return slots_[readIndex_].value;
  }

 private:
  static constexpr std::size_t cacheLine = 64;
  static constexpr std::uint8_t indexMask = 3;
  static constexpr std::uint8_t freshFlag = 4;

  struct alignas(cacheLine) Slot {
    T value;
  };

  std::array<Slot, 3> slots_;
  alignas(cacheLine) std::uint8_t writeIndex_ = 0;           // only the writer touches it
  alignas(cacheLine) std::atomic<std::uint8_t> middle_{1};   // bits 0-1 the slot, bit 2 fresh
  alignas(cacheLine) std::uint8_t readIndex_ = 2;            // only the reader touches it
};

}  // namespace zel::core::api
