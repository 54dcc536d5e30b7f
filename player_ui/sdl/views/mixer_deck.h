#pragma once

#include <cstdint>

#include "core/api/deck_id.h"

namespace zel::player_ui::sdl {

// A deck as the mixer view sees it; the application builds the list in deck order.
struct MixerDeck {
  core::api::DeckId id = core::api::DeckId::none;
  std::int32_t number = 0;  // the deck window's number, as the user sees it
  std::uint8_t side = 0;    // crossfader side as the deck's view last saw it: 0 none, 1 A, 2 B
};

}  // namespace zel::player_ui::sdl
