/*
 * Checks which language the interface starts in. A stored choice wins, then the first preferred
 * locale that has a translation, then English. The first test passes the locales in; the second
 * sets environment variables and lets SDL report them.
 */
#include "player_ui/sdl/app/language_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scoped_environment.h"

namespace zel::player_ui::sdl {
namespace {

using Texts = std::vector<std::string>;

TEST(LanguageChoiceTest, TheSettingsThenTheFirstKnownLocaleThenEnglish) {
  struct Case {
    const char* name;
    std::optional<Language> stored;
    Texts locales;
    Language expected;
  };
  // Unknown codes are skipped rather than ending the search: "ja" is passed over, "ru" is taken
  // and "fr" is never reached.
  const std::vector<Case> cases = {
      {"Portuguese then German gives German", std::nullopt, {"pt", "de"}, Language::german},
      {"the first known one wins", std::nullopt, {"ja", "ru", "fr"}, Language::russian},
      {"upper-case codes", std::nullopt, {"EL"}, Language::greek},
      {"nothing known gives English", std::nullopt, {"pt", "ja", ""}, Language::english},
      {"no locales give English", std::nullopt, {}, Language::english},
      {"the settings win over the locales", Language::spanish, {"de"}, Language::spanish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chooseLanguage(c.stored, c.locales), c.expected);
  }
}

// SDL reads the user's locales from LANG and LANGUAGE, as the desktop sets them.
TEST(LanguageChoiceTest, ReadsTheLanguagePartsOfTheSystemsPreferredLocales) {
  test::ScopedEnvironment environment;
  // These variables could also name a locale, so they are cleared to leave LANGUAGE as the one
  // source.
  environment.unset("LC_ALL");
  environment.unset("LC_MESSAGES");
  environment.unset("LANG");
  environment.set("LANGUAGE", "pt_BR:de_AT");
  EXPECT_EQ(preferredLocaleLanguages(), (Texts{"pt", "de"}));
  // Without a list the function asks the system: "pt" is unknown, so "de" decides.
  EXPECT_EQ(chooseLanguage(std::nullopt), Language::german);
  EXPECT_EQ(chooseLanguage(Language::french), Language::french);

  environment.set("LANGUAGE", "pt_PT.UTF-8");
  EXPECT_EQ(chooseLanguage(std::nullopt), Language::english);
}

}  // namespace
}  // namespace zel::player_ui::sdl
