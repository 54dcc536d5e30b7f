/*
 * Holds the colours of the two themes as constant tables and one flag that says which is in force.
 * palette() looks at the flag on every call and hands out a reference to a table, so drawing code
 * that asks afresh each time follows a switch by itself. setDaylight only stores the flag and
 * redraws nothing.
 */
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

// Written only on the UI thread, at start-up and by the theme command.
bool daylightFlag = false;

}  // namespace

// Designated initialisers must follow the order in which Palette declares its fields. buttonFace
// is a middle tone, as drawButtonFace shades it both ways: (68, 70, 75) runs from (96, 98, 103) to
// (50, 52, 57) on a raised face.
const Palette darkPalette{
    .background = rgba(20, 20, 20),
    .backgroundTop = rgba(40, 42, 46),
    .backgroundBottom = rgba(24, 25, 28),
    .panelBorder = rgba(70, 72, 78),
    .controlBorder = rgba(14, 14, 16),
    .text = rgba(232, 232, 235),
    .hintText = rgba(150, 152, 158),
    .labelText = rgba(205, 205, 205),
    .statusText = rgba(160, 160, 160),
    .buttonFace = rgba(68, 70, 75),
    .accentButtonFace = rgba(40, 75, 120),
    .disabledButtonFace = rgba(42, 42, 42),
    .disabledText = rgba(110, 110, 110),
    .inputBackground = rgba(35, 35, 35),
    .fieldTop = rgba(16, 17, 20),
    .fieldBottom = rgba(30, 32, 36),
    .fieldBorder = rgba(70, 70, 70),
    .trackTop = rgba(18, 19, 22),
    .trackBottom = rgba(44, 46, 51),
    .rowEven = rgba(28, 28, 28),
    .rowOdd = rgba(34, 34, 34),
    .secondaryText = rgba(160, 160, 160),
    .missingText = rgba(205, 105, 105),
    .selectionTop = rgba(62, 112, 172),
    .selectionBottom = rgba(36, 72, 118),
    .selectedText = rgba(255, 255, 255),
    .menuBarTop = rgba(58, 60, 66),
    .menuBarBottom = rgba(30, 31, 35),
    .menuTop = rgba(64, 66, 72),
    .menuBottom = rgba(44, 46, 51),
    .itemTop = rgba(64, 66, 72),
    .itemBottom = rgba(50, 52, 57),
    .separator = rgba(80, 80, 80),
    .headerBase = rgba(45, 45, 45),
    .paneBorder = rgba(62, 64, 70),
    .paneTitle = rgba(34, 35, 38),
    .focusOutline = rgba(30, 62, 104),
    .tooltipBackground = rgba(36, 37, 41),
};

// Sets the same fields as the dark table; a new colour needs a value in both. Base colours near
// white leave little room for shading: the accent face's blue of 232 plus 28 stops at 255. The
// selection gradient stays dark here too, which is why selectedText is white in both themes.
const Palette daylightPalette{
    .background = rgba(236, 236, 233),
    .backgroundTop = rgba(242, 242, 240),
    .backgroundBottom = rgba(218, 219, 222),
    .panelBorder = rgba(120, 122, 128),
    .controlBorder = rgba(80, 82, 88),
    .text = rgba(12, 12, 14),
    .hintText = rgba(82, 84, 90),
    .labelText = rgba(30, 30, 34),
    .statusText = rgba(60, 60, 64),
    .buttonFace = rgba(206, 208, 213),
    .accentButtonFace = rgba(120, 170, 232),
    .disabledButtonFace = rgba(226, 226, 226),
    .disabledText = rgba(150, 150, 150),
    .inputBackground = rgba(255, 255, 255),
    .fieldTop = rgba(255, 255, 255),
    .fieldBottom = rgba(244, 245, 247),
    .fieldBorder = rgba(130, 130, 130),
    .trackTop = rgba(176, 178, 184),
    .trackBottom = rgba(214, 216, 220),
    .rowEven = rgba(255, 255, 255),
    .rowOdd = rgba(240, 241, 243),
    .secondaryText = rgba(72, 72, 76),
    .missingText = rgba(176, 30, 30),
    .selectionTop = rgba(40, 100, 180),
    .selectionBottom = rgba(24, 70, 140),
    .selectedText = rgba(255, 255, 255),
    .menuBarTop = rgba(232, 233, 236),
    .menuBarBottom = rgba(208, 210, 214),
    .menuTop = rgba(252, 252, 253),
    .menuBottom = rgba(234, 235, 238),
    .itemTop = rgba(226, 228, 232),
    .itemBottom = rgba(212, 214, 218),
    .separator = rgba(170, 170, 170),
    .headerBase = rgba(214, 216, 220),
    .paneBorder = rgba(140, 142, 148),
    .paneTitle = rgba(218, 220, 224),
    .focusOutline = rgba(70, 130, 210),
    .tooltipBackground = rgba(255, 252, 230),
};

// A reference kept across setDaylight stays valid but still names the former theme's table, so
// fetch it again for each drawing.
const Palette& palette() { return daylightFlag ? daylightPalette : darkPalette; }

bool isDaylight() { return daylightFlag; }

// The flag is a plain bool without a lock, so calls must stay on the thread that draws.
void setDaylight(bool daylight) { daylightFlag = daylight; }

}  // namespace zel::player_ui::sdl
