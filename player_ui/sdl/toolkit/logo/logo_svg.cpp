// The program's own artwork, kept as plain SVG text in read-only data. The rasteriser parses a
// modifiable copy, never these constants.

#include "player_ui/sdl/toolkit/logo/logo_svg.h"

namespace zel::player_ui::sdl {
namespace {

// The wordmark "zel" beside a record, above a waveform that runs to the right edge.
constexpr std::string_view kWideSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="362 49 1455 550">
<defs>
<linearGradient id="vinyl" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0" stop-color="#3a3f48"/>
<stop offset="1" stop-color="#101216"/>
</linearGradient>
<linearGradient id="groove" x1="0%" y1="0%" x2="100%" y2="100%">
<stop offset="0" stop-color="#6b7482"/>
<stop offset="1" stop-color="#2c3038"/>
</linearGradient>
<linearGradient id="label" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0" stop-color="#ff9a3c"/>
<stop offset="1" stop-color="#e8413a"/>
</linearGradient>
<linearGradient id="word" gradientUnits="userSpaceOnUse" x1="0" y1="70" x2="0" y2="430">
<stop offset="0" stop-color="#f6f8fb"/>
<stop offset="1" stop-color="#aeb8c8"/>
</linearGradient>
<linearGradient id="wave" x1="0%" y1="0%" x2="100%" y2="0%">
<stop offset="0" stop-color="#ff9a3c"/>
<stop offset="0.5" stop-color="#3cc8ff"/>
<stop offset="1" stop-color="#4a6cff"/>
</linearGradient>
</defs>
<path fill="url(#vinyl)" d="M362 324a270 270 0 1 1 540 0a270 270 0 1 1 -540 0Z"/>
<path fill="url(#groove)" fill-rule="evenodd" d="M394 324a238 238 0 1 1 476 0a238 238 0 1 1 -476 0Z
M400 324a232 232 0 1 1 464 0a232 232 0 1 1 -464 0Z
M428 324a204 204 0 1 1 408 0a204 204 0 1 1 -408 0Z
M433 324a199 199 0 1 1 398 0a199 199 0 1 1 -398 0Z
M462 324a170 170 0 1 1 340 0a170 170 0 1 1 -340 0Z
M466 324a166 166 0 1 1 332 0a166 166 0 1 1 -332 0Z
M496 324a136 136 0 1 1 272 0a136 136 0 1 1 -272 0Z
M499 324a133 133 0 1 1 266 0a133 133 0 1 1 -266 0Z"/>
<path fill="url(#label)" d="M532 324a100 100 0 1 1 200 0a100 100 0 1 1 -200 0Z"/>
<path fill="#101216" d="M618 324a14 14 0 1 1 28 0a14 14 0 1 1 -28 0Z"/>
<path fill="url(#word)" d="M1040 150H1290V212L1140 368H1290V430H1040V368L1190 212H1040Z"/>
<path fill="url(#word)" d="M1620 290A140 140 0 1 0 1594.68 370.3L1543.89 334.74A78 78 0 1 1 1558 290Z"/>
<path fill="url(#word)" d="M1345 264H1617.56A140 140 0 0 1 1617.94 314H1345Z"/>
<path fill="url(#word)" d="M1680 101A31 31 0 0 1 1742 101V430H1680Z"/>
<path fill="url(#wave)" d="M939 511a7 7 0 0 1 14 0V549a7 7 0 0 1-14 0Z
M963 502a7 7 0 0 1 14 0V558a7 7 0 0 1-14 0Z
M987 504a7 7 0 0 1 14 0V556a7 7 0 0 1-14 0Z
M1011 502a7 7 0 0 1 14 0V558a7 7 0 0 1-14 0Z
M1035 504a7 7 0 0 1 14 0V556a7 7 0 0 1-14 0Z
M1059 508a7 7 0 0 1 14 0V552a7 7 0 0 1-14 0Z
M1083 502a7 7 0 0 1 14 0V558a7 7 0 0 1-14 0Z
M1107 508a7 7 0 0 1 14 0V552a7 7 0 0 1-14 0Z
M1131 491a7 7 0 0 1 14 0V569a7 7 0 0 1-14 0Z
M1155 501a7 7 0 0 1 14 0V559a7 7 0 0 1-14 0Z
M1179 480a7 7 0 0 1 14 0V580a7 7 0 0 1-14 0Z
M1203 491a7 7 0 0 1 14 0V569a7 7 0 0 1-14 0Z
M1227 477a7 7 0 0 1 14 0V583a7 7 0 0 1-14 0Z
M1251 488a7 7 0 0 1 14 0V572a7 7 0 0 1-14 0Z
M1275 482a7 7 0 0 1 14 0V578a7 7 0 0 1-14 0Z
M1299 493a7 7 0 0 1 14 0V567a7 7 0 0 1-14 0Z
M1323 496a7 7 0 0 1 14 0V564a7 7 0 0 1-14 0Z
M1347 495a7 7 0 0 1 14 0V565a7 7 0 0 1-14 0Z
M1371 501a7 7 0 0 1 14 0V559a7 7 0 0 1-14 0Z
M1395 487a7 7 0 0 1 14 0V573a7 7 0 0 1-14 0Z
M1419 496a7 7 0 0 1 14 0V564a7 7 0 0 1-14 0Z
M1443 475a7 7 0 0 1 14 0V585a7 7 0 0 1-14 0Z
M1467 493a7 7 0 0 1 14 0V567a7 7 0 0 1-14 0Z
M1491 476a7 7 0 0 1 14 0V584a7 7 0 0 1-14 0Z
M1515 490a7 7 0 0 1 14 0V570a7 7 0 0 1-14 0Z
M1539 481a7 7 0 0 1 14 0V579a7 7 0 0 1-14 0Z
M1563 497a7 7 0 0 1 14 0V563a7 7 0 0 1-14 0Z
M1587 497a7 7 0 0 1 14 0V563a7 7 0 0 1-14 0Z
M1611 502a7 7 0 0 1 14 0V558a7 7 0 0 1-14 0Z
M1635 505a7 7 0 0 1 14 0V555a7 7 0 0 1-14 0Z
M1659 500a7 7 0 0 1 14 0V560a7 7 0 0 1-14 0Z
M1683 505a7 7 0 0 1 14 0V555a7 7 0 0 1-14 0Z
M1707 494a7 7 0 0 1 14 0V566a7 7 0 0 1-14 0Z
M1731 505a7 7 0 0 1 14 0V555a7 7 0 0 1-14 0Z
M1755 498a7 7 0 0 1 14 0V562a7 7 0 0 1-14 0Z
M1779 509a7 7 0 0 1 14 0V551a7 7 0 0 1-14 0Z
M1803 506a7 7 0 0 1 14 0V554a7 7 0 0 1-14 0Z"/>
</svg>
)svg";

// A rounded tile with the record and the waveform of the wordmark.
constexpr std::string_view kSquareSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="365 60 526 526">
<defs>
<linearGradient id="tile" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0" stop-color="#414a5a"/>
<stop offset="1" stop-color="#1d2129"/>
</linearGradient>
<linearGradient id="vinyl" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0" stop-color="#23262c"/>
<stop offset="1" stop-color="#07080a"/>
</linearGradient>
<linearGradient id="label" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0" stop-color="#ff9a3c"/>
<stop offset="1" stop-color="#e8413a"/>
</linearGradient>
<linearGradient id="wave" x1="0%" y1="0%" x2="100%" y2="0%">
<stop offset="0" stop-color="#ff9a3c"/>
<stop offset="0.5" stop-color="#3cc8ff"/>
<stop offset="1" stop-color="#4a6cff"/>
</linearGradient>
</defs>
<rect x="365" y="60" width="526" height="526" rx="112" fill="url(#tile)"/>
<path fill="url(#vinyl)" d="M452 292a176 176 0 1 1 352 0a176 176 0 1 1 -352 0Z"/>
<path fill="#6b7482" fill-rule="evenodd" d="M478 292a150 150 0 1 1 300 0a150 150 0 1 1 -300 0Z
M484 292a144 144 0 1 1 288 0a144 144 0 1 1 -288 0Z
M510 292a118 118 0 1 1 236 0a118 118 0 1 1 -236 0Z
M515 292a113 113 0 1 1 226 0a113 113 0 1 1 -226 0Z"/>
<path fill="url(#label)" d="M558 292a70 70 0 1 1 140 0a70 70 0 1 1 -140 0Z"/>
<path fill="#101216" d="M617 292a11 11 0 1 1 22 0a11 11 0 1 1 -22 0Z"/>
<path fill="url(#wave)" d="M470 516a8 8 0 0 1 16 0V536a8 8 0 0 1-16 0Z
M500 509a8 8 0 0 1 16 0V543a8 8 0 0 1-16 0Z
M530 500a8 8 0 0 1 16 0V552a8 8 0 0 1-16 0Z
M560 506a8 8 0 0 1 16 0V546a8 8 0 0 1-16 0Z
M590 496a8 8 0 0 1 16 0V556a8 8 0 0 1-16 0Z
M620 502a8 8 0 0 1 16 0V550a8 8 0 0 1-16 0Z
M650 496a8 8 0 0 1 16 0V556a8 8 0 0 1-16 0Z
M680 506a8 8 0 0 1 16 0V546a8 8 0 0 1-16 0Z
M710 500a8 8 0 0 1 16 0V552a8 8 0 0 1-16 0Z
M740 509a8 8 0 0 1 16 0V543a8 8 0 0 1-16 0Z
M770 516a8 8 0 0 1 16 0V536a8 8 0 0 1-16 0Z"/>
</svg>
)svg";

}  // namespace

// The returned view refers to constants that live as long as the program, so it may be kept
// without a copy and nobody frees it. rasterizeLogo searches the text for the first viewBox, reads
// four numbers separated by spaces or commas and needs a positive width and height. Artwork edited
// here has to keep that form, with the root element's viewBox first, or no picture is made.
std::string_view logoSvg(Logo logo) {
  // The switch has no default branch, so a compiler that checks enum switches can point out a logo
  // added to the enum but not here.
  switch (logo) {
    case Logo::Wide:
      // The drawing is about 2.65 times as wide as high. For a target of 400 x 100 pixels, aspect
      // 4, rasterizeLogo widens the box to 550 * 4 = 2200 and moves its left edge to 362 - (2200 -
      // 1455) / 2 = -10.5, which leaves equal empty strips at both sides.
      return kWideSvg;
    case Logo::Square:
      // The box is 526 on both sides, so a square target such as 64 x 64 keeps it unchanged. A 64
      // x 32 target doubles the width to 1052 and moves the left edge from 365 to 102.
      return kSquareSvg;
  }
  // Reached only by a value outside the enum, such as a cast from 2, which the fixed underlying
  // type permits. rasterizeLogo turns the empty text into a null surface, LogoCache::texture then
  // returns null, and drawLogo draws nothing.
  return {};
}

}  // namespace zel::player_ui::sdl
