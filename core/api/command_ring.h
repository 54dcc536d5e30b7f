#pragma once

// The single-producer single-consumer ring of engine commands. The producer is the user-interface
// thread (every view writes in turn on that thread); the consumer is the audio thread. Neither
// side allocates, locks or waits: a full ring refuses the command and the producer keeps it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/api/engine_command.h"

namespace zel::core::api {

class CommandRing {
 public:
  static constexpr std::size_t capacity = 256;

  // Producer side. False when the ring is full; the command was not written.
  bool push(const EngineCommand& command) noexcept;

  // Consumer side. False when the ring is empty; `out` is left alone.
  bool pop(EngineCommand& out) noexcept;

  // The counts only grow: empty when equal, full when they are `capacity` apart.
  std::uint64_t written() const noexcept { return write_.load(std::memory_order_acquire); }
  std::uint64_t taken() const noexcept { return read_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t cacheLine = 64;

  alignas(cacheLine) std::atomic<std::uint64_t> write_{0};  // only the producer stores it
  alignas(cacheLine) std::atomic<std::uint64_t> read_{0};   // only the consumer stores it
  // A count's low eight bits name its slot; every slot starts as a play command for deck 0.
  alignas(cacheLine) std::array<EngineCommand, capacity> slots_{};
};

static_assert(CommandRing::capacity == 256, "a count's low eight bits name its slot");

}  // namespace zel::core::api
