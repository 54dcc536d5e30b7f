#include "core/api/command_ring.h"

namespace zel::core::api {

bool CommandRing::push(const EngineCommand& command) noexcept {
  const std::uint64_t write = write_.load(std::memory_order_relaxed);
  // Acquire: the consumer's copy out of a slot is done before we may overwrite that slot.
  const std::uint64_t read = read_.load(std::memory_order_acquire);
  if (write - read >= capacity) return false;
  slots_[write % capacity] = command;
  // Release: the slot is visible before the count that hands it over.
  write_.store(write + 1, std::memory_order_release);
  return true;
}

bool CommandRing::pop(EngineCommand& out) noexcept {
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  const std::uint64_t write = write_.load(std::memory_order_acquire);
  if (read == write) return false;
  out = slots_[read % capacity];
  // Release: the copy is done before the producer may reuse the slot.
  read_.store(read + 1, std::memory_order_release);
  return true;
}

}  // namespace zel::core::api
