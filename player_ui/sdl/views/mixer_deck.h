#pragma once

#include <cstdint>

#include "core/api/crossfader_side.h"
#include "core/api/deck_id.h"

namespace zel::player_ui::sdl {

// A deck as the mixer view sees it; the application builds the list in deck order.
struct MixerDeck {
  core::api::DeckId id = core::api::DeckId::none;
  std::int32_t number = 0;  // the deck window's number, as the user sees it
  // The crossfader side as the deck's view last saw it.
  core::api::CrossfaderSide side = core::api::CrossfaderSide::none;
};

}  // namespace zel::player_ui::sdl
