/*
 * Keeps one table of codes and native names that every lookup here reads through infoOf, so a
 * value outside it falls back to the first row. parseLanguage works the other way, testing a
 * folded two-letter prefix against the codes in that table.
 */
#include "player_ui/sdl/toolkit/translations/language.h"

#include <cstddef>

namespace zel::player_ui::sdl {

namespace {

struct LanguageInfo {
  std::string_view code;
  std::string_view name;
};

// Indexed by the enumeration's value, so rows must stay in that order. A forgotten row would hold
// empty views, and parseLanguage reads two characters of every code.
constexpr std::array<LanguageInfo, allLanguages.size()> languageInfos = {{
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"el", "Ελληνικά"},
    {"ru", "Русский"},
}};

const LanguageInfo& infoOf(Language language) {
  const auto index = static_cast<std::size_t>(language);
  return index < languageInfos.size() ? languageInfos[index] : languageInfos[0];
}

char foldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view languageCode(Language language) { return infoOf(language).code; }

std::string_view languageName(Language language) { return infoOf(language).name; }

std::optional<Language> parseLanguage(std::string_view text) {
  const auto cut = text.find_first_of("_-.@");
  const std::string_view code = text.substr(0, cut);
  // Guards the indexing below; "de_AT" is cut at 2 and passes as "de".
  if (code.size() != 2) return std::nullopt;
  const char first = foldAsciiLetter(code[0]);
  const char second = foldAsciiLetter(code[1]);
  for (const Language language : allLanguages) {
    const std::string_view candidate = languageCode(language);
    if (candidate[0] == first && candidate[1] == second) return language;
  }
  return std::nullopt;
}

}  // namespace zel::player_ui::sdl
