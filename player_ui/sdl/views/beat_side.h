#pragma once

#include <cstdint>
#include <memory>

#include "core/api/deck_status.h"
#include "core/api/track_peaks.h"

namespace zel::player_ui::sdl {

// What one lane of the beat view shows: a deck on one side of the crossfader.
struct BeatSide {
  std::int32_t deckNumber = 0;                         // as the user sees it, 1 for the first deck
  core::api::DeckStatus status;                        // from the deck view's last tick
  std::shared_ptr<const core::api::TrackPeaks> peaks;  // empty without a waveform
};

}  // namespace zel::player_ui::sdl
