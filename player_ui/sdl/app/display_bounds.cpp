/*
 * Answers questions about the displays through SDL and turns its failures into an empty optional.
 */
#include "player_ui/sdl/app/display_bounds.h"

#include <SDL.h>

namespace zel::player_ui::sdl {

std::optional<Placement> usableBounds(int displayIndex) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(displayIndex, &r) != 0 || r.w <= 0 || r.h <= 0)
    return std::nullopt;
  return Placement{r.x, r.y, r.w, r.h};
}

std::optional<Placement> primaryUsableBounds() { return usableBounds(0); }

// Full bounds are used, so a point under a panel still counts. Right and bottom edges are
// exclusive: 1920 pixels from x 0 hold 0 to 1919.
std::optional<int> displayAt(int x, int y) {
  const SDL_Point point{x, y};
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&point, &r) == SDL_TRUE) return i;
  }
  return std::nullopt;
}

}  // namespace zel::player_ui::sdl
