#pragma once

#include <cstdint>

#include "core/api/crossfader_mode.h"

namespace zel::core::api {

// The mixer's state, published by the engine after every audio callback.
struct MixerStatus {
  float crossfader = 0;              // -1 (A) .. 1 (B)
  CrossfaderMode crossfaderMode = CrossfaderMode::follow;
  float masterVolume = 1;            // 0..1
  float masterPeakLeft = 0;          // decaying peak after the limiter
  float masterPeakRight = 0;
  float limiterGain = 1;             // the master limiter's current gain, at most 1
  bool fourChannelOutput = false;    // the headphones play on outputs 3/4; set from the device
  float headphoneMix = 0;            // 0 cue only .. 1 master only
  float headphoneVolume = 1;         // 0..1
};

}  // namespace zel::core::api
