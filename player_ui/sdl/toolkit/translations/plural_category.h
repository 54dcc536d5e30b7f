#pragma once

// The plural categories of the message templates and the rule that puts an integer into one of
// them for each language. Zero and Two are never produced; they belong to the keyword set only.

#include <cstdint>
#include <string_view>

#include "player_ui/sdl/toolkit/translations/language.h"

namespace zel::player_ui::sdl {

enum class PluralCategory : std::uint8_t {
  zero = 0,
  one = 1,
  two = 2,
  few = 3,
  many = 4,
  other = 5,
};

// The category of n in the language; negative numbers behave as their magnitude.
PluralCategory pluralCategory(Language language, std::int64_t n);

// "zero", "one", "two", "few", "many" or "other"; a value outside the enumeration gives "other".
std::string_view pluralKeyword(PluralCategory category);

}  // namespace zel::player_ui::sdl
