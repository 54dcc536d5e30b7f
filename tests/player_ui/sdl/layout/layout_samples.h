/*
 * Pairs two LayoutState values with the exact lines that their saved files hold, so a test can go
 * from state to text or from text to state. Both sides of a pair are written out by hand, so a
 * change to a sample or to the format has to be made in the state and in its line list together.
 * The lines can be taken as a list or joined into one text.
 */
#pragma once

// Layouts and their file texts shared by the layout tests.

#include <string>
#include <string_view>
#include <vector>

#include "player_ui/sdl/layout/layout_state.h"

namespace zel::player_ui::sdl::test {

// The default arrangement for a 1920 x 1080 display, as the application saves it.
inline LayoutState exampleLayout() {
  LayoutState state;
  state.players = {{{348, 0, 380, 514}, core::api::CrossfaderSide::a, false, false},
                   {{1192, 0, 380, 514}, core::api::CrossfaderSide::b, false, false}};
  state.library = {348, 562, 1224, 506};
  state.mixer = {true, {740, 234, 440, 280}};
  state.playlist = {false, {1360, 440, 560, 640}};
  state.beats = {true, {740, 0, 440, 186}};
  state.beatsVertical = true;
  state.mode = WindowMode::separate;
  return state;
}

// Rectangles stand as x, y, width, height. A flag that is off leaves no word: "vertical" is there
// only because beatsVertical is true. The closed playlist still has its rectangle.
inline const std::vector<std::string> exampleLines = {
    "zel-layout 2",
    "mode separate",
    "player A 348 0 380 514",
    "player B 1192 0 380 514",
    "library 348 562 1224 506",
    "mixer open 740 234 440 280",
    "playlist closed 1360 440 560 640",
    "beats open vertical 740 0 440 186",
};

// The end also follows the last line, and an empty list gives an empty text.
inline std::string joinLines(const std::vector<std::string>& lines, std::string_view end = "\n") {
  std::string text;
  for (const std::string& line : lines) text.append(line).append(end);
  return text;
}

inline std::string exampleText() { return joinLines(exampleLines); }

// Every kind of line, every flag, side and optional part, limits at their edges.
inline LayoutState fullLayout() {
  LayoutState state;
  state.players = {{{10, 20, 380, 514}, core::api::CrossfaderSide::a, true, false},
                   {{400, 20, 380, 514}, core::api::CrossfaderSide::b, false, true},
                   {{800, 20, 380, 514}, core::api::CrossfaderSide::none, true, true}};
  // x and y sit at both ends of -80000 to 80000, width and height at both ends of 100 to 16384;
  // the ends themselves are valid.
  state.library = {-80000, 80000, 16384, 100};
  state.mixer = {false, {5, 6, 440, 280}};
  state.playlist = {true, {7, 8, 560, 640}};
  state.beats = {true, {9, 10, 760, 200}};
  state.beatsVertical = false;
  state.mode = WindowMode::oneWindow;
  OneWindowLayout part;
  // playerSides, playerFlags and paneRects->players run in parallel, one entry per deck pane, so
  // all three need the same length.
  part.playerSides = {core::api::CrossfaderSide::b, core::api::CrossfaderSide::a, core::api::CrossfaderSide::none};
  part.playerFlags = {{true, false}, {false, true}, {true, true}};
  part.mixerOpen = false;
  part.playlistOpen = true;
  part.beatsOpen = true;
  part.fullscreen = false;
  part.maximized = false;
  part.windowWidth = 1280;
  part.windowHeight = 720;
  // The second deck pane and the playlist have no rectangle, so their lines end early, as in "mdi
  // player A cue-load".
  part.paneRects = OneWindowPaneRects{
      .area = {0, 0, 1600, 900},
      .players = {AreaRect{0, 0, 380, 544}, std::nullopt, AreaRect{800, 0, 380, 544}},
      .mixer = AreaRect{390, 0, 400, 310},
      .playlist = std::nullopt,
      .beats = AreaRect{0, 560, 760, 230},
      .library = {0, 600, 1600, 300},
  };
  state.oneWindow = part;
  return state;
}

// Open and placed are independent: the mixer is closed with a rectangle, the playlist open without
// one.
inline const std::vector<std::string> fullLines = {
    "zel-layout 2",
    "mode mdi",
    "player A remaining 10 20 380 514",
    "player B cue-load 400 20 380 514",
    "player - remaining cue-load 800 20 380 514",
    "library -80000 80000 16384 100",
    "mixer closed 5 6 440 280",
    "playlist open 7 8 560 640",
    "beats open 9 10 760 200",
    "mdi player B remaining 0 0 380 544",
    "mdi player A cue-load",
    "mdi player - remaining cue-load 800 0 380 544",
    "mdi fullscreen off",
    "mdi window 1280 720",
    "mdi mixer closed 390 0 400 310",
    "mdi playlist open",
    "mdi beats open 0 560 760 230",
    "mdi area 1600 900",
    "mdi library 0 600 1600 300",
};

inline std::string fullText() { return joinLines(fullLines); }

}  // namespace zel::player_ui::sdl::test
