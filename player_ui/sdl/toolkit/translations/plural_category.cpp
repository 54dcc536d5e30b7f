/*
 * Puts an integer into a plural category by language, working on its magnitude so that -1 and 1
 * agree. French, Spanish and Russian have rules of their own; the rest share a plain one-or-other
 * rule. The category's number then picks its keyword from a table.
 */
#include "player_ui/sdl/toolkit/translations/plural_category.h"

#include <array>
#include <cstddef>

namespace zel::player_ui::sdl {

namespace {

// |n| without overflow: the magnitude of INT64_MIN does not fit in a signed 64-bit integer.
std::uint64_t magnitude(std::int64_t n) {
  const auto bits = static_cast<std::uint64_t>(n);
  // Unsigned subtraction wraps modulo 2^64, so -5 gives 5 and INT64_MIN gives 2^63.
  return n < 0 ? std::uint64_t{0} - bits : bits;
}

constexpr std::uint64_t million = 1000000;

PluralCategory french(std::uint64_t a) {
  if (a <= 1) return PluralCategory::one;
  return a % million == 0 ? PluralCategory::many : PluralCategory::other;
}

PluralCategory spanish(std::uint64_t a) {
  if (a == 1) return PluralCategory::one;
  // Zero must leave here, since 0 % million is also 0 and would give many.
  if (a == 0) return PluralCategory::other;
  return a % million == 0 ? PluralCategory::many : PluralCategory::other;
}

PluralCategory russian(std::uint64_t a) {
  const std::uint64_t r10 = a % 10;
  const std::uint64_t r100 = a % 100;
  // 21 and 101 are one, but 11 and 111 are not; likewise 22 is few while 12 falls through to many.
  if (r10 == 1 && r100 != 11) return PluralCategory::one;
  if (r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14)) return PluralCategory::few;
  return PluralCategory::many;
}

}  // namespace

PluralCategory pluralCategory(Language language, std::int64_t n) {
  const std::uint64_t a = magnitude(n);
  switch (language) {
    case Language::french:
      return french(a);
    case Language::spanish:
      return spanish(a);
    case Language::russian:
      return russian(a);
    default:
      return a == 1 ? PluralCategory::one : PluralCategory::other;
  }
}

std::string_view pluralKeyword(PluralCategory category) {
  constexpr std::array<std::string_view, 6> keywords = {"zero", "one",  "two",
                                                         "few",  "many", "other"};
  // The table follows the enumerators' numbers, so reordering either one alone breaks the match.
  const auto index = static_cast<std::size_t>(category);
  return index < keywords.size() ? keywords[index] : keywords[5];
}

}  // namespace zel::player_ui::sdl
