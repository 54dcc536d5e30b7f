/*
 * Picks the constant table for a language through one switch, in which English has no case of its
 * own: it shares the default branch with values outside the enumeration.
 */
#include "player_ui/sdl/toolkit/translations/translation_table.h"

#include "player_ui/sdl/toolkit/translations/translation_tables.h"

namespace zel::player_ui::sdl {

std::span<const TranslationEntry> translationTable(Language language) {
  switch (language) {
    case Language::german:
      return germanTranslations();
    case Language::french:
      return frenchTranslations();
    case Language::spanish:
      return spanishTranslations();
    case Language::greek:
      return greekTranslations();
    case Language::russian:
      return russianTranslations();
    default:
      return englishTranslations();
  }
}

}  // namespace zel::player_ui::sdl
