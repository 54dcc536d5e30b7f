#pragma once

// The two colour themes, dark (the default) and daylight, and the one process-wide flag that
// chooses between them. Nothing caches a colour: every drawing call asks palette() again, so a
// change of theme shows on the next frame without any notification. UI thread only.

#include "player_ui/sdl/toolkit/draw/color.h"

namespace zel::player_ui::sdl {

// Every colour of both tables is opaque.
struct Palette {
  Color background = 0;  // clear colour of every window frame
  Color backgroundTop = 0;  // top of the window background gradient
  Color backgroundBottom = 0;  // bottom of the window background gradient
  Color panelBorder = 0;  // border of drawPanel boxes (check box, stepper)
  Color controlBorder = 0;  // border of button faces, fader grooves and knobs, drop-down lists
                            // and popup menus
  Color text = 0;  // normal text, arrows, caret
  Color hintText = 0;  // hints, placeholders, shortcuts, disabled menu items, menu-bar status,
                       // tooltip border, beat-view labels
  Color labelText = 0;  // labels in views and column titles
  Color statusText = 0;  // status lines of the library and playlist views
  Color buttonFace = 0;  // button face, drop-down box, stepper buttons, dialog panel
  Color accentButtonFace = 0;  // face of a highlighted button
  Color disabledButtonFace = 0;  // face of a disabled button
  Color disabledText = 0;  // text of disabled buttons, stepper signs at their limit
  Color inputBackground = 0;  // inside of check boxes and steppers
  Color fieldTop = 0;  // text field gradient top
  Color fieldBottom = 0;  // text field gradient bottom
  Color fieldBorder = 0;  // text field border when not focused
  Color trackTop = 0;  // fader and slider groove gradient top
  Color trackBottom = 0;  // fader and slider groove gradient bottom
  Color rowEven = 0;  // track-list rows 0, 2, 4 ...
  Color rowOdd = 0;  // track-list rows 1, 3, 5 ...
  Color secondaryText = 0;  // track-list genre, year, time and BPM texts
  Color missingText = 0;  // track-list texts of a track whose file is missing
  Color selectionTop = 0;  // selection gradient top (selected row, open menu title, current item)
  Color selectionBottom = 0;  // selection gradient bottom
  Color selectedText = 0;  // text on the selection gradient
  Color menuBarTop = 0;  // menu bar gradient top
  Color menuBarBottom = 0;  // menu bar gradient bottom
  Color menuTop = 0;  // open menu body gradient top
  Color menuBottom = 0;  // open menu body gradient bottom
  Color itemTop = 0;  // drop-down list and context-menu gradient top
  Color itemBottom = 0;  // drop-down list and context-menu gradient bottom
  Color separator = 0;  // 1-unit lines: menu bar bottom edge, menu separators
  Color headerBase = 0;  // column header base colour
  Color paneBorder = 0;  // border of a pane frame
  Color paneTitle = 0;  // title bar of a pane frame
  Color focusOutline = 0;  // outline of the focused pane when several panes are shown
  Color tooltipBackground = 0;  // tooltip fill
};

extern const Palette darkPalette;
extern const Palette daylightPalette;

// The palette of the current theme.
const Palette& palette();
bool isDaylight();
// Called at start-up from the settings and when the user switches the theme.
void setDaylight(bool daylight);

}  // namespace zel::player_ui::sdl
