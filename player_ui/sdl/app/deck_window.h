#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/api/deck_id.h"
#include "player_ui/sdl/views/deck_view.h"
#include "player_ui/sdl/windows/app_window.h"
#include "player_ui/sdl/windows/pane_frame.h"

namespace zel::player_ui::sdl {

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
  std::int64_t trackId = 0;         // the file's library track; 0 when it is not from the library
  bool analysisShown = false;       // the library's tempo and waveform are in the view
};

}  // namespace zel::player_ui::sdl
