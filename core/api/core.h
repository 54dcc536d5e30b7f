#pragma once

// The audio core as the rest of the program sees it: decks added and removed, tracks loaded into
// them, the audio started, and the command ring and status buffers through which the user
// interface drives and watches the engine. Every operation runs on the user-interface thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "core/api/command_ring.h"
#include "core/api/deck_id.h"
#include "core/api/deck_status.h"
#include "core/api/load_options.h"
#include "core/api/load_result.h"
#include "core/api/mixer_status.h"
#include "core/api/track_peaks.h"
#include "core/api/triple_buffer.h"

namespace zel::core::api {

class Core {
 public:
  virtual ~Core() = default;

  // Builds and briefly warms up the deck's time-stretcher (a few milliseconds).
  virtual DeckId addDeck() = 0;
  // Fails with "unknown deck <id>". The deck's status buffer must not be read after this.
  virtual std::expected<void, std::string> removeDeck(DeckId deck) = 0;
  // Opens the file for the deck, which adopts it at the next audio callback, stopped at its start
  // position; the result's source serial is what the deck's status shows from then on. Fails with
  // "unknown deck <id>" or the decoder's "cannot decode <path>: <why>"; a failed load leaves the
  // deck and its track as they were.
  virtual std::expected<LoadResult, std::string> loadTrack(DeckId deck, const std::filesystem::path& path,
                                                           const LoadOptions& options) = 0;
  // Starts the audio once; later calls succeed at once. Fails with
  // "cannot start audio output: <why>", and may then be tried again.
  virtual std::expected<void, std::string> start() = 0;

  // The engine's one command ring; this thread is its only producer.
  virtual CommandRing* commandRing() = 0;
  // Null for an unknown deck.
  virtual TripleBuffer<DeckStatus>* deckStatus(DeckId deck) = 0;
  // The waveform of the deck's track; empty for an unknown deck or a track without one.
  virtual std::shared_ptr<const TrackPeaks> peaks(DeckId deck) const = 0;
  virtual TripleBuffer<MixerStatus>& mixerStatus() = 0;

  virtual std::uint32_t sampleRate() const = 0;    // Hz, the device's
  virtual std::uint32_t bufferFrames() const = 0;  // as configured
  virtual std::string deviceName() const = 0;
};

}  // namespace zel::core::api
