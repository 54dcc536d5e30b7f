#pragma once

// The six constant translation tables: one per language, every one with the same keys in the
// same order, no key twice and no text empty. Keys are dotted lower-case words; texts are message
// templates (see message_formatter.h) in UTF-8.

#include <cstddef>
#include <span>
#include <string_view>

#include "player_ui/sdl/toolkit/translations/language.h"

namespace zel::player_ui::sdl {

struct TranslationEntry {
  std::string_view key;
  std::string_view text;
};

inline constexpr std::size_t translationKeyCount = 136;

// The table of the language; a value outside the enumeration gives the English table.
std::span<const TranslationEntry> translationTable(Language language);

}  // namespace zel::player_ui::sdl
