#pragma once

// Memory for the samples of a track held in memory: pages mapped from the system, zero until first
// written, so that a long track costs only what has been decoded of it.
//
// Giving the pages of a wholly decoded track back takes the system tens of milliseconds (115 MB
// for five minutes at 48000 Hz), and a track is destroyed on the user-interface thread when the
// next one is loaded. So the pages go back on a thread of their own, and in pieces of 8 MB: while
// the system unmaps a region, no other thread of the program can map one, and the next track maps
// its samples at once.

#include <cstddef>
#include <optional>

namespace zel::core::decode {

class SampleMemory {
 public:
  // `floats` zeroed floats; nothing when the system cannot give them.
  static std::optional<SampleMemory> allocate(std::size_t floats);

  SampleMemory(SampleMemory&& other) noexcept;
  SampleMemory& operator=(SampleMemory&& other) noexcept;
  SampleMemory(const SampleMemory&) = delete;
  SampleMemory& operator=(const SampleMemory&) = delete;
  // Hands the pages to the releasing thread.
  ~SampleMemory();

  float* data() const { return data_; }

 private:
  SampleMemory(float* data, std::size_t bytes) : data_(data), bytes_(bytes) {}

  float* data_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace zel::core::decode
