#pragma once

// One deck's channel strip: meters the deck's chunk as it comes (pre-fader), adds it into the
// master bus at volume x crossfader gain, and into the cue bus at the cue level when the deck is
// cued. The headphone cue therefore ignores the volume and the crossfader. Both sends ramp over
// the chunk, so no setting ever makes a step in the sound.
//
// Audio thread: no lock, no allocation, no free, no wait. The settings are written by the
// engine's command handling on the same thread.

#include <cstdint>
#include <span>

#include "core/engine/crossfader.h"
#include "core/engine/gain_ramp.h"
#include "core/engine/peak_meter.h"

namespace zel::core::engine {

struct ChannelStrip {
  explicit ChannelStrip(std::uint32_t sampleRate) : meter(sampleRate) {}  // Hz

  float volume = 1;                            // 0..1
  api::CrossfaderSide assign = api::CrossfaderSide::none;  // stored as sent
  bool headphoneCue = false;                   // heard in the headphones
  float cueLevel = 1;                          // 0..1, the headphone level
  GainRamp masterSend{1, 1};                   // towards volume x crossfader gain
  GainRamp cueSend{0, 0};                      // towards the cue level while cued, else 0
  PeakMeter meter;                             // pre-fader, pre-crossfader

  // Clamp to [0, 1].
  void setVolume(float newVolume);
  void setCueLevel(float newLevel);

  // Adds one deck chunk of interleaved stereo frames into the two buses (over the frames that
  // both hold).
  void process(std::span<const float> deckChunk, std::span<float> masterBus, std::span<float> cueBus,
               const Crossfader& crossfader);
};

}  // namespace zel::core::engine
