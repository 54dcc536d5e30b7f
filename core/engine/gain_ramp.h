#pragma once

// A gain that never jumps: a change is spread linearly over one chunk, so that frame i (0-based)
// of n gets current + (i + 1) x (target - current) / n and the chunk's last frame sits exactly on
// the target. Buffers are interleaved stereo floats: n frames are 2n floats.
//
// Audio thread: no lock, no allocation, no free, no wait.

#include <cstddef>
#include <span>

namespace zel::core::engine {

struct GainRamp {
  float current = 0;  // the gain reached at the end of the last chunk
  float target = 0;   // the gain the next chunk ends on
};

// destination += gain x source over `frames` stereo frames (fewer when either buffer is shorter);
// afterwards `current` = `target`. Over 0 frames nothing changes, `current` included.
void mixWithRamp(GainRamp& ramp, std::size_t frames, std::span<const float> source,
                 std::span<float> destination);

// mixWithRamp over every frame that both buffers hold.
void mixSpanWithRamp(GainRamp& ramp, std::span<const float> source, std::span<float> destination);

// buffer x gain in place, over all of its frames.
void applyGainRamp(GainRamp& ramp, std::span<float> buffer);

}  // namespace zel::core::engine
