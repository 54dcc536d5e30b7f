#include "player_ui/sdl/toolkit/text/time_texts.h"

#include <cmath>

namespace zel::player_ui::sdl {

namespace {

// Times beyond a million hours are clamped there before the conversion to integers, which would
// otherwise be undefined for infinities and huge values; no track is that long.
constexpr double longestSeconds = 3.6e9;

double clampedSeconds(double seconds) {
  if (!(seconds > 0)) return 0;  // also a NaN
  return seconds < longestSeconds ? seconds : longestSeconds;
}

std::string twoDigits(std::uint64_t value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

std::string padTwoDigits(std::int64_t value) {
  if (value >= 0 && value < 10) return "0" + std::to_string(value);
  return std::to_string(value);
}

std::string formatTwoDecimals(double value) {
  // The largest count of hundredths a 32-bit integer holds.
  constexpr double largestHundredths = 2147483647.0;
  double hundredths = value > 0 ? value * 100 : 0;
  if (hundredths > largestHundredths) hundredths = largestHundredths;
  const auto n = static_cast<std::int32_t>(std::lround(hundredths));
  return std::to_string(n / 100) + "." + twoDigits(static_cast<std::uint64_t>(n % 100));
}

std::string formatDeckTime(double seconds, bool negative) {
  const auto c = static_cast<std::int64_t>(clampedSeconds(seconds) * 100);
  std::string text = negative ? "-" : "";
  text += padTwoDigits(c / 360000);
  text += ":" + padTwoDigits((c / 6000) % 60);
  text += ":" + padTwoDigits((c / 100) % 60);
  text += ":" + padTwoDigits(c % 100);
  return text;
}

std::string formatDuration(double seconds) {
  return formatMinutesSeconds(std::llround(clampedSeconds(seconds)));
}

std::string deckNumberLabel(int n) { return padTwoDigits(n); }

std::string formatMinutesSeconds(std::int64_t seconds) {
  // The magnitude in unsigned arithmetic: -INT64_MIN does not fit in a signed integer.
  const auto bits = static_cast<std::uint64_t>(seconds);
  const std::uint64_t magnitude = seconds < 0 ? std::uint64_t{0} - bits : bits;
  const std::string sign = seconds < 0 ? "-" : "";
  return sign + std::to_string(magnitude / 60) + ":" + twoDigits(magnitude % 60);
}

}  // namespace zel::player_ui::sdl
