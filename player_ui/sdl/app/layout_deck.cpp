/*
 * Turns either part of a layout state into the same flat list of decks, so that the caller need
 * not treat the two window modes differently.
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
  const OneWindowLayout part = state.oneWindow.value_or(defaultOneWindowLayout());
  for (std::size_t i = 0; i < part.playerSides.size(); ++i) {
    // The sides set the number of decks: with three sides and two flag entries, the third deck
    // gets default flags.
    const OneWindowPlayerFlags flags =
        i < part.playerFlags.size() ? part.playerFlags[i] : OneWindowPlayerFlags{};
    decks.push_back({std::nullopt, part.playerSides[i], flags.remaining, flags.cueLoad});
  }
  return decks;
}

}  // namespace zel::player_ui::sdl
