#pragma once

// Objects the audio thread may still reach after the pointer that led to them was replaced (deck
// lists, decks, track sources) wait here until it cannot. `epoch` counts the audio callbacks
// started; an object is stamped with the epoch at its retirement and freed only once the epoch has
// passed that stamp, that is once a callback has started after the retirement: callbacks run one
// after another, so every callback that could still hold the old pointer has ended by then.
//
// The protocol is a store then a load on each side: the audio thread increments the epoch, then
// loads the pointers it follows; the user-interface thread exchanges a pointer, then reads the
// epoch for the stamp. All four are sequentially consistent. Were either pair allowed to pass each
// other, the user-interface thread could read the epoch of a callback that had not yet counted
// itself and still loaded the old pointer, and free what that callback uses.
//
// Audio thread: `beginCallback` only (one atomic increment; no lock, no allocation, no free, no
// wait). Everything else runs on the user-interface thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zel::core::engine {

class RetiredList {
 public:
  // Audio thread: the first thing a callback does, before it loads any published pointer.
  void beginCallback() noexcept { epoch_.fetch_add(1, std::memory_order_seq_cst); }

  // The number of callbacks started.
  std::uint64_t epoch() const noexcept { return epoch_.load(std::memory_order_seq_cst); }

  // Keeps `object` until a later collection; call it after the pointer that led to the object was
  // replaced.
  void retire(std::shared_ptr<void> object);

  // Frees, in one pass, every entry stamped below `epoch`, keeps the others in their order, and
  // returns how many were freed. Freeing a track source joins its decoding thread.
  std::size_t collect(std::uint64_t epoch);

  std::size_t size() const noexcept { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t stamp;  // the epoch when it was retired
    std::shared_ptr<void> object;
  };

  alignas(64) std::atomic<std::uint64_t> epoch_{0};  // only the audio thread increments it
  alignas(64) std::vector<Entry> entries_;           // user-interface thread only
};

}  // namespace zel::core::engine
