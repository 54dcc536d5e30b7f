#pragma once

// A count for each of a frame's 64-bit keys, in one flat table that is reused from frame to frame:
// open addressing with linear probing, so that a frame allocates nothing once the table has grown
// to the frame's size. UI thread only.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zel::player_ui::sdl {

class KeyCounts {
 public:
  // Empties the table and makes room for `keys` keys.
  void reset(std::size_t keys) {
    std::size_t capacity = 16;
    while (capacity < 2 * keys) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  // The key's count, 0 for a key not yet in the table (which it then holds). At most as many
  // keys as reset made room for.
  int& operator[](std::uint64_t key) {
    Slot& slot = slots_[place(key)];
    slot.first = stored(key);
    return slot.second;
  }

  // The key's count, or none.
  const int* find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[place(key)];
    return slot.first == stored(key) ? &slot.second : nullptr;
  }

 private:
  using Slot = std::pair<std::uint64_t, int>;  // key 0: empty

  // Key 0 marks an empty slot: it is counted together with key 1.
  static std::uint64_t stored(std::uint64_t key) { return key == 0 ? 1 : key; }

  // The key's slot, or the empty one where it would go.
  std::size_t place(std::uint64_t key) const {
    const std::uint64_t k = stored(key);
    std::size_t at = static_cast<std::size_t>((k ^ (k >> 29)) * 0xBF58476D1CE4E5B9ull) & mask_;
    while (slots_[at].first != 0 && slots_[at].first != k) at = (at + 1) & mask_;
    return at;
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace zel::player_ui::sdl
