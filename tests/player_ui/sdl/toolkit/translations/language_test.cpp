/*
 * Checks the way from a Language value to its code and native name, and the way back from a locale
 * string to a value, with a table of rows for each. The two ways treat bad input differently. A
 * number outside the enumeration still answers as English, while text that names no known language
 * gives nullopt and no default.
 */
#include "player_ui/sdl/toolkit/translations/language.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::player_ui::sdl {
namespace {

TEST(Language, CodesAndNativeNamesInValueOrder) {
  struct Case {
    Language language;
    std::string_view code, name;
  };
  const Case cases[] = {
      {Language::english, "en", "English"},  {Language::german, "de", "Deutsch"},
      {Language::french, "fr", "Français"},  {Language::spanish, "es", "Español"},
      {Language::greek, "el", "Ελληνικά"},   {Language::russian, "ru", "Русский"},
      {static_cast<Language>(6), "en", "English"},
      {static_cast<Language>(255), "en", "English"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languageCode(c.language), c.code) << static_cast<int>(c.language);
    EXPECT_EQ(languageName(c.language), c.name) << static_cast<int>(c.language);
  }
  // Each value must equal its position, so an index into allLanguages and the enumerator's number
  // stay interchangeable.
  for (std::size_t i = 0; i < allLanguages.size(); ++i)
    EXPECT_EQ(static_cast<std::size_t>(allLanguages[i]), i);
}

TEST(Language, ParsesCodesAndLocaleNames) {
  struct Case {
    std::string_view text;
    std::optional<Language> language;
  };
  // The text is cut at the first of _ - @ or . and the rest must be a whole code, letter case
  // aside: "de_AT.UTF-8" leaves "de", but "eng" stays whole and fails.
  const Case cases[] = {
      {"en", Language::english},
      {"de", Language::german},
      {"DE", Language::german},
      {"De", Language::german},
      {"de_AT.UTF-8", Language::german},
      {"de-AT", Language::german},
      {"de@euro", Language::german},
      {"de.UTF-8", Language::german},
      {"fr_CA", Language::french},
      {"ES", Language::spanish},
      {"el", Language::greek},
      {"el_GR.UTF-8", Language::greek},
      {"ru_RU", Language::russian},
      {"gr", std::nullopt},   // the country, not the language code
      {"_de", std::nullopt},  // the cut leaves nothing
      {"pt", std::nullopt},
      {"pt_BR", std::nullopt},
      {"e", std::nullopt},
      {"eng", std::nullopt},
      {"", std::nullopt},
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"d e", std::nullopt},
      {"de ", std::nullopt},
      {"\xC3\xA9n", std::nullopt},  // three bytes
  };
  for (const Case& c : cases) EXPECT_EQ(parseLanguage(c.text), c.language) << '"' << c.text << '"';
}

}  // namespace
}  // namespace zel::player_ui::sdl
