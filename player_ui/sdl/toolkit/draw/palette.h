#pragma once

// The two colour themes, dark (the default) and daylight, the one process-wide flag that chooses
// between them, and the colours that stay the same in both. Nothing caches a colour: every
// drawing call asks palette() again, so a change of theme shows on the next frame without any
// notification. UI thread only.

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

// The colours that stay the same in both themes: the deck's displays are lit like a player's,
// amber on black, and the waveform, the beat lanes and the signal colours (playing, stopped, cue,
// sorted, focused) mean the same on a dark and on a daylight screen. The paint helpers keep their
// own fixed colours (lamp, meter, knob) beside the drawing they belong to.
struct FixedColors {
  Color displayBackground = rgba(0, 0, 0);  // deck display and info panels, waveform, beat
                                            // lanes, notices
  Color displayText = rgba(255, 225, 0);  // pitch, time, tempo and track texts; notice titles
  Color noticeText = rgba(235, 235, 235);
  Color noticeHint = rgba(150, 150, 150);
  Color playingState = rgba(40, 215, 70);  // the deck's state label while playing
  Color stoppedState = rgba(225, 40, 40);  // and while not
  Color cueFace = rgba(225, 40, 40);  // the deck's cue button
  Color cueText = rgba(250, 250, 250);
  Color playFace = rgba(40, 200, 30);  // the play button at rest
  Color playFacePressed = rgba(70, 215, 70);
  Color playSymbol = rgba(15, 15, 15);  // the play button's triangle and bars
  Color faderFill = rgba(20, 130, 235);  // the filled part of a fader's groove
  Color tickTop = rgba(0, 190, 90);  // check box tick gradient top
  Color tickBottom = rgba(0, 150, 70);  // check box tick gradient bottom
  Color activeAccent = rgba(80, 160, 255);  // a sorted column's title and arrow, the border of
                                            // the focused text field
  Color waveformLine = rgba(70, 72, 78);  // the waveform's line while it has no peaks
  Color notLoaded = rgba(105, 108, 115);  // waveform bars past the loaded part
  Color played = rgba(255, 205, 0);  // waveform bars before the play position
  Color ahead = rgba(40, 140, 245);  // waveform bars after it; the loaded part of the line
  Color cueMarker = rgba(235, 55, 55);  // the cue point on the waveform
  Color positionLine = rgba(255, 255, 255);  // the play position on the waveform and beat lanes
  Color beatCueLine = rgba(255, 165, 0);  // the cue point on the beat lanes
  // Low, mid and high beats on the beat lanes: still to come, and already played (dimmer).
  Color beatsComing[3] = {rgba(235, 45, 40), rgba(60, 205, 70), rgba(70, 130, 255)};
  Color beatsPlayed[3] = {rgba(120, 30, 28), rgba(35, 105, 40), rgba(40, 70, 135)};
};

inline constexpr FixedColors fixedColors{};

extern const Palette darkPalette;
extern const Palette daylightPalette;

// The palette of the current theme.
const Palette& palette();
bool isDaylight();
// Called at start-up from the settings and when the user switches the theme.
void setDaylight(bool daylight);

}  // namespace zel::player_ui::sdl
