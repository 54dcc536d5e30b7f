/*
 * Turns a stored layout into one uniform list of decks, whichever window mode it is read for.
 */
#include "player_ui/sdl/app/layout_deck.h"

#include "player_ui/sdl/layout/default_arrangement.h"

namespace zel::player_ui::sdl {

std::vector<LayoutDeck> layoutDecks(const LayoutState& state, WindowMode mode) {
  std::vector<LayoutDeck> decks;
  if (mode == WindowMode::separate) {
    for (const LayoutPlayer& player : state.players)
      decks.push_back({player.rect, player.side, player.remaining, player.cueLoad});
    return decks;
  }
  const MdiLayout part = state.mdi.value_or(defaultMdiLayout());
  // The sides set the number of decks: three sides with one flags entry give three decks, the last
  // two with default flags.
  for (std::size_t i = 0; i < part.playerSides.size(); ++i) {
    const MdiPlayerFlags flags =
        i < part.playerFlags.size() ? part.playerFlags[i] : MdiPlayerFlags{};
    decks.push_back({std::nullopt, part.playerSides[i], flags.remaining, flags.cueLoad});
  }
  return decks;
}

}  // namespace zel::player_ui::sdl
