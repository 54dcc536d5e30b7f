#pragma once

// The analysis window of the high-quality stretcher. Rubber Band's standard window runs its full
// multi-resolution analysis; its short window a single resolution, at a fraction of the cost and
// latency. Decks use the short one (makeRubberBandStretcher): with the standard window the call
// that primes the stretcher after a seek takes several 128-frame periods, and even its steady
// calls take over 0.4 of one, per deck, at three times the CPU (bench/core/engine prints both).
// The choice stays selectable here so that the benchmark can measure both.

#include <cstdint>
#include <memory>

#include "core/engine/time_stretcher.h"

namespace zel::core::engine {

enum class RubberBandWindow : std::uint8_t {
  shortWindow = 0,  // the decks' choice
  standard = 1,
};

std::unique_ptr<TimeStretcher> makeRubberBandStretcher(std::uint32_t sampleRate, RubberBandWindow window);

}  // namespace zel::core::engine
