#pragma once

// The tables themselves, one source file per language. Each returns its table as a span of the
// fixed key count, so a table with a text too many or too few does not compile.

#include <span>

#include "player_ui/sdl/toolkit/translations/translation_table.h"

namespace zel::player_ui::sdl {

using FixedTranslationTable = std::span<const TranslationEntry, translationKeyCount>;

FixedTranslationTable englishTranslations();
FixedTranslationTable germanTranslations();
FixedTranslationTable frenchTranslations();
FixedTranslationTable spanishTranslations();
FixedTranslationTable greekTranslations();
FixedTranslationTable russianTranslations();

}  // namespace zel::player_ui::sdl
