#pragma once

#include <cstdint>

#include "core/api/crossfader_side.h"
#include "core/api/deck_id.h"

namespace zel::core::api {

// A deck's state, published by the engine after every audio callback.
struct DeckStatus {
  DeckId deck = DeckId::none;
  bool loaded = false;         // the deck has an audio source
  // The serial of the source the deck plays (LoadResult::sourceSerial), from the callback that
  // adopted it; 0 without a source. A cue point in this record is that source's.
  std::uint64_t sourceSerial = 0;
  bool playing = false;        // playing, or previewing or scratching with play to resume
  float volume = 1;            // channel volume 0..1
  double position = 0;         // seconds
  double duration = 0;         // seconds; 0 when unknown or without a source
  double cue = 0;              // cue point, seconds
  float loadProgress = 1;      // 0..1 share of the track decoded; 1 without a source
  std::uint32_t cueRevision = 0;  // counts the times the cue button set a new cue point
  float pitch = 0;             // percent, -10..10
  bool keylock = false;
  bool inMemory = false;       // the whole track is in memory, so it can be scratched
  CrossfaderSide crossfaderAssign = CrossfaderSide::none;
  float peakLeft = 0;          // decaying pre-fader peak, full scale 1
  float peakRight = 0;
  bool headphoneCue = false;   // heard in the headphones
  float cueLevel = 1;          // headphone level 0..1
};

}  // namespace zel::core::api
