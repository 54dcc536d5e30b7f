#pragma once

#include <cstdint>

namespace zel::player_ui::sdl {

// Which panes the one window shows, as the automatic arrangement needs to know it.
struct PaneCounts {
  std::uint64_t players = 0;  // player panes
  bool mixer = false;
  bool playlist = false;
  bool library = false;
  bool beats = false;
  bool beatsVertical = false;  // the beat view's lanes run side by side: it stands in the row
};

}  // namespace zel::player_ui::sdl
