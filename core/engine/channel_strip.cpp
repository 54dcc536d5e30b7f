/*
 * Meters a deck chunk, then mixes it into both buses, with the send targets worked out afresh for
 * every chunk from the current settings.
 */
#include "core/engine/channel_strip.h"

#include <algorithm>

// Audio thread: no lock, no allocation, no free, no wait.

namespace zel::core::engine {

void ChannelStrip::setVolume(float newVolume) { volume = std::clamp(newVolume, 0.0f, 1.0f); }

void ChannelStrip::setCueLevel(float newLevel) { cueLevel = std::clamp(newLevel, 0.0f, 1.0f); }

void ChannelStrip::process(std::span<const float> deckChunk, std::span<float> masterBus,
                           std::span<float> cueBus, const Crossfader& crossfader) {
  meter.process(deckChunk);
  // At volume 0.5 and a centred crossfader, side A or B aims for about 0.354.
  masterSend.target = crossfader.gainFor(assign) * volume;
  mixSpanWithRamp(masterSend, deckChunk, masterBus);
  // An uncued deck is still mixed, so its send can ramp down to 0.
  cueSend.target = headphoneCue ? cueLevel : 0.0f;
  mixSpanWithRamp(cueSend, deckChunk, cueBus);
}

}  // namespace zel::core::engine
