#pragma once

// What the running application shows, read from its windows and panes, for the checks of the
// screenshot tests: where each deck, tool and the library stands, what lies inside it, and
// whether a DJ can see and reach all of it. In the separate-windows mode the places are the
// windows on the screen; in the one window they are the panes in its content.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/toolkit/draw/rect.h"

namespace zel::player_ui::sdl {

struct ShownPlace {
  std::string name;  // "deck 1", "library", "mixer", "beats", "playlist"
  Rect rect;         // on the screen (separate windows) or in the one window's content
};

struct ShownArrangement {
  Rect bounds;  // the screen's usable area, or the one window's content
  std::vector<ShownPlace> places;
};

// Every open deck, tool and the library, in the order of the application's records.
ShownArrangement shownArrangement(const SdlApp& app);

// What a DJ at the screen must have, checked on the running application:
// - every window or pane lies inside the screen or the one window, and none covers another;
// - every control of every view lies inside its window or pane;
// - the deck and mixer views are drawn at `leastScale` of their design size or more;
// - the library's list has room for `leastRows` rows and shows that many;
// - every menu of the library's menu bar opens wholly inside the window.
::testing::AssertionResult everythingShown(const SdlApp& app, float leastScale,
                                           std::size_t leastRows);

}  // namespace zel::player_ui::sdl
