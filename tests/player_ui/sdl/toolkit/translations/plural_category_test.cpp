/*
 * Checks which plural category a whole number gets in each language, and the keyword that stands
 * for each category in a template. The language tests share a helper that compares keywords for a
 * list of numbers. The numbers sit on the borders of the rules: teens, round millions, negative
 * values and both ends of the int64 range. The sign plays no part, so -1 is treated as 1.
 */
#include "player_ui/sdl/toolkit/translations/plural_category.h"

#include <gtest/gtest.h>

#include <limits>

namespace zel::player_ui::sdl {
namespace {

// The lowest value has no positive counterpart in int64, so taking its absolute value the plain
// way would overflow.
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

struct PluralCase {
  std::int64_t n;
  PluralCategory category;
};

// Compares the keywords and not the enumerators, so a failure prints a readable word beside the
// language code and the number.
void expectCategories(Language language, std::initializer_list<PluralCase> cases) {
  for (const PluralCase& c : cases)
    EXPECT_EQ(pluralKeyword(pluralCategory(language, c.n)), pluralKeyword(c.category))
        << languageCode(language) << " " << c.n;
}

using enum PluralCategory;

// The last digit decides, except that 11 to 14 at the end give many. So 21 is one and 122 is few,
// but 111 and 112 are many.
TEST(PluralCategory, Russian) {
  expectCategories(Language::russian,
                   {{1, one},      {2, few},      {3, few},       {4, few},        {5, many},
                    {11, many},    {12, many},    {13, many},     {14, many},      {20, many},
                    {21, one},     {22, few},     {25, many},     {101, one},      {111, many},
                    {112, many},   {122, few},    {0, many},      {10, many},      {-1, one},
                    {-22, few},    {-111, many},  {int64Max, many},  // ...807
                    {int64Min, many}});                              // ...808
  // The whole run from 5 to 20 is many, with the teens and the round tens in it.
  for (std::int64_t n = 5; n <= 20; ++n) EXPECT_EQ(pluralCategory(Language::russian, n), many) << n;
}

// Zero counts as one here, and multiples of a million other than zero are many. 1000001 is no such
// multiple and falls to other.
TEST(PluralCategory, French) {
  expectCategories(Language::french,
                   {{0, one},          {1, one},          {-1, one},          {2, other},
                    {1000000, many},   {2000000, many},   {-1000000, many},   {1000001, other},
                    {999999, other},   {int64Min, other}});  // ...775808
}

// The million rule is the same as in French, but zero is other.
TEST(PluralCategory, Spanish) {
  expectCategories(Language::spanish, {{0, other},
                                       {1, one},
                                       {-1, one},
                                       {2, other},
                                       {1000000, many},
                                       {3000000, many},
                                       {1000001, other},
                                       {int64Min, other}});
}

// A number that names no language follows the English rule, and a round million stays other.
TEST(PluralCategory, EnglishGermanGreekAndUnknownLanguages) {
  for (const Language language : {Language::english, Language::german, Language::greek,
                                  static_cast<Language>(9)})
    expectCategories(language, {{0, other},
                                {1, one},
                                {-1, one},
                                {2, other},
                                {21, other},
                                {1000000, other},
                                {int64Min, other},
                                {int64Max, other}});
}

TEST(PluralCategory, Keywords) {
  EXPECT_EQ(pluralKeyword(zero), "zero");
  EXPECT_EQ(pluralKeyword(one), "one");
  EXPECT_EQ(pluralKeyword(two), "two");
  EXPECT_EQ(pluralKeyword(few), "few");
  EXPECT_EQ(pluralKeyword(many), "many");
  EXPECT_EQ(pluralKeyword(other), "other");
  // Numbers outside the enumeration read as other, the branch a plural falls back to.
  EXPECT_EQ(pluralKeyword(static_cast<PluralCategory>(6)), "other");
  EXPECT_EQ(pluralKeyword(static_cast<PluralCategory>(200)), "other");
}

}  // namespace
}  // namespace zel::player_ui::sdl
