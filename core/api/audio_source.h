#pragma once

// What a deck plays from. `read` and `seek` run on the audio thread and, in every implementation,
// never lock, allocate, free or wait: a source with nothing ready gives a short read and the deck
// plays silence for the gap. The other queries are cheap reads of atomics.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "core/api/track_peaks.h"

namespace zel::core::api {

// The first-sound search of a source that runs it on its own decoding thread.
enum class StartSearch : std::uint8_t {
  none,     // no search: `startFrame` is what the loader set
  running,  // still searching; the deck waits for the result at frame 0
  found,    // found: `startFrame` is the first audible frame
  nothing,  // ended without a sound loud enough: the start stays 0
};

class AudioSource {
 public:
  virtual ~AudioSource() = default;

  // Copies at most size / 2 interleaved stereo frames and returns how many. Fewer, even 0, mean
  // only that no more are ready now; the end is told by `finished`.
  virtual std::uint64_t read(std::span<float> interleavedStereo) noexcept = 0;
  virtual void seek(std::uint64_t frame) noexcept = 0;
  // Frames at the source's rate; 0 when not known.
  virtual std::uint64_t length() const noexcept = 0;
  // The read position has reached the end and nothing more will come.
  virtual bool finished() const noexcept = 0;
  // 0..1, how much of the track is decoded.
  virtual float loadProgress() const noexcept = 0;
  // Random access at any position is immediate (scratching is allowed).
  virtual bool isInMemory() const noexcept = 0;
  // The waveform filled while the track decodes; empty for a source without one.
  virtual std::shared_ptr<const TrackPeaks> peaks() const noexcept = 0;

  // The frame the deck goes to when it adopts the source. Set on the user-interface thread before
  // the source is handed to the engine; or, while `startSearch` is `running`, by the source's own
  // decoding thread, which stores the frame first and then the search's end (release).
  std::atomic<std::uint64_t> startFrame{0};
  std::atomic<StartSearch> startSearch{StartSearch::none};
  // Names this source among every source the engine was handed, from 1 on; 0 before it was
  // handed over. Set by the engine on the user-interface thread before the audio thread can see
  // the source, and never changed after.
  std::uint64_t serial = 0;
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<StartSearch>::is_always_lock_free);

}  // namespace zel::core::api
