#include "player_ui/sdl/layout/default_arrangement.h"

#include <algorithm>

#include "player_ui/sdl/layout/clamp_to_display.h"

namespace zel::player_ui::sdl {

namespace {

using core::api::CrossfaderSide;

constexpr std::int32_t gap = 12;  // between the windows of the row
// Between the decks and the library, and between the beat view and the crossfader.
constexpr std::int32_t rowSpacing = 48;
constexpr std::int32_t minBeatsHeight = 100;
constexpr std::int32_t minLibraryHeight = 300;
constexpr std::int32_t playlistWidth = 560;
constexpr std::int32_t playlistHeight = 640;
// Between the decks the library grows with the display up to this width, so that the decks of
// a wide, low display stay near the crossfader.
constexpr std::int32_t widestMiddleLibrary = 800;

// The library between the decks: deck A, then the crossfader over the library, then deck B, in
// a row centred at the top; the beat view under deck A, the closed playlist where the library is.
LayoutState libraryBetweenDecks(const Placement& display, const ArrangementSizes& sizes) {
  const auto fit = [&](Placement rect) { return clampToDisplay(rect, display); };
  const std::int32_t middleWidth = std::max(
      std::min(display.w - 2 * sizes.deckWidth - 2 * gap, widestMiddleLibrary),
      sizes.libraryLeastWidth);
  // Narrow displays take the library's least width from the decks.
  const std::int32_t deckWidth =
      std::max(std::min(sizes.deckWidth, (display.w - 2 * gap - middleWidth) / 2), 0);
  const std::int32_t deckHeight =
      std::max(std::min(sizes.deckHeight, display.h - rowSpacing - minBeatsHeight), 0);
  const std::int32_t rowWidth = 2 * deckWidth + middleWidth + 2 * gap;
  const std::int32_t x0 = display.x + std::max((display.w - rowWidth) / 2, 0);
  const std::int32_t top = display.y;
  const std::int32_t middleX = x0 + deckWidth + gap;

  LayoutState state;
  state.players = {
      {fit({x0, top, deckWidth, deckHeight}), CrossfaderSide::a, false, false},
      {fit({middleX + middleWidth + gap, top, deckWidth, deckHeight}), CrossfaderSide::b, false,
       false},
  };
  const std::int32_t mixerWidth = std::min(sizes.mixerWidth, middleWidth);
  const std::int32_t mixerHeight = std::max(
      std::min(sizes.mixerHeight, display.h - rowSpacing - sizes.libraryLeastHeight), 0);
  state.mixer = {true, fit({middleX + (middleWidth - mixerWidth) / 2, top, mixerWidth,
                            mixerHeight})};
  const std::int32_t libraryTop = top + mixerHeight + rowSpacing;
  const Placement library{middleX, libraryTop, middleWidth,
                          std::min(sizes.libraryHeight, display.y + display.h - libraryTop)};
  state.library = fit(library);
  const std::int32_t beatsTop = top + deckHeight + rowSpacing;
  state.beats = {true, fit({x0, beatsTop, deckWidth,
                            std::max(display.y + display.h - beatsTop, minBeatsHeight)})};
  state.beatsVertical = true;
  // Opened, it comes up over the library, readable, rather than squeezed in beside it.
  const std::int32_t listWidth = std::min(playlistWidth, middleWidth);
  state.playlist = {
      false, fit({middleX + middleWidth - listWidth, libraryTop, listWidth, library.h})};
  state.mode = WindowMode::separate;
  return state;
}

}  // namespace

LayoutState defaultWindowArrangement(const Placement& display, const ArrangementSizes& sizes) {
  if (display.h - (sizes.deckHeight + rowSpacing) - gap < sizes.libraryLeastHeight)
    return libraryBetweenDecks(display, sizes);
  const auto fit = [&](Placement rect) { return clampToDisplay(rect, display); };
  const std::int32_t rowWidth = 2 * sizes.deckWidth + sizes.mixerWidth + 2 * gap;
  const std::int32_t x0 = display.x + std::max((display.w - rowWidth) / 2, 0);
  const std::int32_t top = display.y;
  const std::int32_t middleX = x0 + sizes.deckWidth + gap;
  const std::int32_t bandTop = top + sizes.deckHeight + rowSpacing;
  const std::int32_t libraryWidth = std::min(display.w, rowWidth);

  LayoutState state;
  state.players = {
      {fit({x0, top, sizes.deckWidth, sizes.deckHeight}), CrossfaderSide::a, false, false},
      {fit({middleX + sizes.mixerWidth + gap, top, sizes.deckWidth, sizes.deckHeight}),
       CrossfaderSide::b, false, false},
  };
  const std::int32_t beatsHeight =
      std::max(sizes.deckHeight - sizes.mixerHeight - rowSpacing, minBeatsHeight);
  state.beats = {true, fit({middleX, top, sizes.mixerWidth, beatsHeight})};
  state.beatsVertical = true;
  state.mixer = {true, fit({middleX, top + sizes.deckHeight - sizes.mixerHeight, sizes.mixerWidth,
                            sizes.mixerHeight})};
  const std::int32_t libraryHeight =
      std::min(sizes.libraryHeight,
               std::max(display.h - (sizes.deckHeight + rowSpacing) - gap, minLibraryHeight));
  state.library = fit({x0, bandTop, libraryWidth, libraryHeight});
  state.playlist = {false, fit({x0 + libraryWidth + gap, bandTop, playlistWidth, playlistHeight})};
  state.mode = WindowMode::separate;
  return state;
}

OneWindowLayout defaultOneWindowLayout() {
  OneWindowLayout part;
  part.playerSides = {CrossfaderSide::a, CrossfaderSide::b};
  part.playerFlags = {{}, {}};
  part.mixerOpen = true;
  part.playlistOpen = false;
  part.beatsOpen = true;
  return part;
}

}  // namespace zel::player_ui::sdl
