/*
 * Removes one leading "zel - " and copies the rest; a title without it is copied whole.
 */
#include "player_ui/sdl/app/window_titles.h"

namespace zel::player_ui::sdl {
namespace {

constexpr std::string_view kTitlePrefix = "zel - ";

}  // namespace

std::string stripTitlePrefix(std::string_view title) {
  if (title.starts_with(kTitlePrefix)) title.remove_prefix(kTitlePrefix.size());
  return std::string(title);
}

}  // namespace zel::player_ui::sdl
