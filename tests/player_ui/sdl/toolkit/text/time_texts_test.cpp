/*
 * Checks how numbers and times become display text, with tables that pair an input with the exact
 * text expected. The formatters share no state and need no order of calls, but they treat their
 * input differently. The deck clock cuts fractions, while durations and two-decimal values are
 * rounded. Those three turn not-a-number into zero; minutes and seconds from whole numbers keep a
 * minus sign, where durations stop at zero.
 */
#include "player_ui/sdl/toolkit/text/time_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zel::player_ui::sdl {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

TEST(TimeTexts, PadTwoDigitsAndDeckNumbers) {
  struct Case {
    std::int64_t value;
    std::string_view text;
  };
  // Padding is for 0 to 9 alone: -5 already has two characters and stays as it is.
  for (const Case c : {Case{0, "00"}, Case{5, "05"}, Case{9, "09"}, Case{10, "10"},
                       Case{123, "123"}, Case{-5, "-5"}, Case{int64Min, "-9223372036854775808"}})
    EXPECT_EQ(padTwoDigits(c.value), c.text) << c.value;
  for (const Case c : {Case{1, "01"}, Case{9, "09"}, Case{10, "10"}, Case{11, "11"},
                       Case{100, "100"}})
    EXPECT_EQ(deckNumberLabel(static_cast<int>(c.value)), c.text) << c.value;
}

TEST(TimeTexts, TwoDecimals) {
  struct Case {
    double value;
    std::string_view text;
  };
  // Rounded to whole hundredths: 127.996 gives 12799.6 and so 12800. Infinity ends at 2147483647
  // hundredths, the largest 32-bit int.
  for (const Case c : {Case{128, "128.00"}, Case{127.996, "128.00"}, Case{99.5, "99.50"},
                       Case{0.05, "0.05"}, Case{0.004, "0.00"}, Case{0.005, "0.01"},
                       Case{174.126, "174.13"}, Case{-3, "0.00"}, Case{0, "0.00"},
                       Case{notANumber, "0.00"}, Case{infinity, "21474836.47"}})
    EXPECT_EQ(formatTwoDecimals(c.value), c.text) << c.value;
}

TEST(TimeTexts, DeckClock) {
  struct Case {
    double seconds;
    bool negative;
    std::string_view text;
  };
  // The minus sign comes from the flag and not from the seconds, which count as 0 when below it.
  // Infinity stops at a million hours.
  const Case cases[] = {
      {83.456, false, "00:01:23:45"},
      {3600 + 120 + 5.5, true, "-01:02:05:50"},
      {0.999, false, "00:00:00:99"},  // centiseconds are cut
      {-3, true, "-00:00:00:00"},
      {-3, false, "00:00:00:00"},
      {0, false, "00:00:00:00"},
      {59.99, false, "00:00:59:99"},
      {360000, false, "100:00:00:00"},  // hours are not wrapped
      {notANumber, false, "00:00:00:00"},
      {infinity, false, "1000000:00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDeckTime(c.seconds, c.negative), c.text) << c.seconds;
}

TEST(TimeTexts, DurationsAndMinutes) {
  struct DurationCase {
    double seconds;
    std::string_view text;
  };
  for (const DurationCase c : {DurationCase{59.5, "1:00"}, DurationCase{59.49, "0:59"},
                               DurationCase{0, "0:00"}, DurationCase{-10, "0:00"},
                               DurationCase{245.2, "4:05"}, DurationCase{notANumber, "0:00"}})
    EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;

  struct MinutesCase {
    std::int64_t seconds;
    std::string_view text;
  };
  // The sign is put in front separately, since -5 / 60 is 0 and would lose it. The smallest value
  // has no positive counterpart in 64 bits; its size, 9223372036854775808, is 153722867280912930
  // minutes and 8 seconds.
  for (const MinutesCase c : {MinutesCase{0, "0:00"}, MinutesCase{59, "0:59"},
                              MinutesCase{60, "1:00"}, MinutesCase{4530, "75:30"},
                              MinutesCase{-5, "-0:05"}, MinutesCase{-65, "-1:05"},
                              MinutesCase{int64Min, "-153722867280912930:08"}})
    EXPECT_EQ(formatMinutesSeconds(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace zel::player_ui::sdl
