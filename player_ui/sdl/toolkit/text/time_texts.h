#pragma once

// The time and number texts of the deck clock, the BPM display, the track list's duration and
// BPM columns, and the deck numbers of titles and labels. The same in every language, so they do
// not go through the translator. None fails.

#include <cstdint>
#include <string>

namespace zel::player_ui::sdl {

// 0 to 9 as "00" to "09"; every other value in plain decimal ("10", "123", "-5").
std::string padTwoDigits(std::int64_t value);

// Hundredths, rounded half away from zero: 127.996 gives "128.00", 0.05 gives "0.05"; a negative
// value (or not a number) gives "0.00".
std::string formatTwoDecimals(double value);

// The deck clock HH:MM:SS:CC, centiseconds cut, hours not wrapped; "-" in front when `negative`.
// A negative time counts as 0: the sign comes from the flag alone.
std::string formatDeckTime(double seconds, bool negative);

// Whole seconds rounded half away from zero as minutes:seconds ("1:00" for 59.5).
std::string formatDuration(double seconds);

// The deck number as the user sees it: "01" to "09", then "10", "11", ...
std::string deckNumberLabel(int n);

// Minutes (not wrapped into hours), ":", two-digit seconds: 4530 gives "75:30".
std::string formatMinutesSeconds(std::int64_t seconds);

}  // namespace zel::player_ui::sdl
