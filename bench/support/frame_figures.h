#pragma once

// What the benchmarks that print their figures report of a run of frames: the median, the 95th
// percentile and the slowest frame, in milliseconds, and each as a share of a 60 Hz frame.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zel::bench {

inline constexpr double kFrameMs = 1000.0 / 60;

struct FrameFigures {
  double medianMs = 0;
  double p95Ms = 0;
  double slowestMs = 0;
};

// The times of the frames in milliseconds; at least one.
inline FrameFigures frameFiguresOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2],
          times[static_cast<std::size_t>(0.95 * static_cast<double>(times.size() - 1))],
          times.back()};
}

}  // namespace zel::bench
