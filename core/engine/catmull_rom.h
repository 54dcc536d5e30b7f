#pragma once

// Cubic interpolation through four neighbouring samples p0..p3 at the fraction x (0..1) between p1
// and p2. It passes through p1 at x = 0 and p2 at x = 1 and reproduces a straight line exactly, so a
// rate of 1 copies the source unchanged.
//
// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

inline float catmullRom(float p0, float p1, float p2, float p3, float x) {
  return (((-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3) * x + (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3)) * x +
          0.5f * (p2 - p0)) *
             x +
         p1;
}

}  // namespace zel::core::engine
