#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/api/deck_id.h"
#include "core/api/track_id.h"
#include "player_ui/sdl/views/deck_view.h"
#include "player_ui/sdl/windows/app_window.h"
#include "player_ui/sdl/windows/pane_frame.h"

namespace zel::player_ui::sdl {

// A track handed to a deck before the one it holds now. The deck's status may go on naming its
// source until the engine has adopted the newer one, and a cue point set on it is stored for it.
struct ReplacedTrack {
  std::uint64_t sourceSerial = 0;
  core::api::TrackId trackId = core::api::TrackId::none;
};

// The application's record of one deck: its view, shown in a window of its own or in a pane of
// the one window, and the track it holds. The records stand in the order the decks were added,
// which is the deck order everywhere (controller deck indexes, lights, mixer entries, layouts).
struct DeckWindow {
  core::api::DeckId deck = core::api::DeckId::none;
  std::int32_t number = 0;  // shown in titles and the mixer; never given to another deck
  std::unique_ptr<DeckView> view;
  std::unique_ptr<PaneFrame> pane;  // only in one-window mode
  AppWindow* window = nullptr;      // its own window or the one window; owned by the application
  std::filesystem::path path;       // the loaded file; empty when none
  core::api::TrackId trackId = core::api::TrackId::none;  // none: not from the library
  std::uint64_t sourceSerial = 0;   // the loaded source's serial; 0 when none is known
  std::vector<ReplacedTrack> replaced;  // oldest first, none older than what the view shows
  bool analysisShown = false;       // the library's tempo and waveform are in the view

  // The deck plays, as its view last saw it: it takes no track then.
  bool playing() const { return view->status.playing; }
  // Records a track the core has just handed to the deck under the serial.
  void hold(const std::filesystem::path& file, core::api::TrackId id, std::uint64_t serial);
  // The library track of the source with the serial; none when it is not from the library, or
  // when the serial is none the deck was handed.
  core::api::TrackId trackIdOf(std::uint64_t serial) const;
};

}  // namespace zel::player_ui::sdl
