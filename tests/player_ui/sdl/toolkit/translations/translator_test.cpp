/*
 * Follows a key through the translator: the text comes from the table of the current language, the
 * arguments are filled in by that language's plural rules, and the key itself is shown if either
 * step fails. Callers thus get something to display in every case and never an error. The tests
 * also switch the language of a living translator and use a value outside the enumeration.
 */
#include "player_ui/sdl/toolkit/translations/translator.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::player_ui::sdl {
namespace {

TEST(Translator, UnknownKeysAndFailedFormattingShowTheKey) {
  const Translator translator(Language::german);
  // An unknown key comes back unchanged, and so does an empty one.
  EXPECT_EQ(translator.tr("no.such.key"), "no.such.key");
  EXPECT_EQ(translator.tr(""), "");
  // The template needs {count}: the formatter fails and the key is shown instead.
  EXPECT_EQ(translator.tr("library.missing"), "library.missing");
  // A text where the plural needs a number.
  EXPECT_EQ(translator.tr("tracks.count", {textArg("count", "3")}), "tracks.count");
  // A plain placeholder takes a number as well as text; only plural branches insist on a number.
  EXPECT_EQ(translator.tr("library.missing", {numberArg("count", 4)}), "Fehlend: 4");
}

TEST(Translator, PluralsFollowTheCurrentLanguage) {
  struct Case {
    Language language;
    std::int64_t count;
    std::string expected;
  };
  // The same number can need different forms: 0 is singular in French and plural in Spanish, and
  // 21 is singular in Russian.
  const Case cases[] = {
      {Language::english, 1, "1 track"},      {Language::english, 2, "2 tracks"},
      {Language::german, 1, "1 Titel"},       {Language::german, 2, "2 Titel"},
      {Language::russian, 3, "3 трека"},      {Language::russian, 21, "21 трек"},
      {Language::russian, 11, "11 треков"},   {Language::french, 0, "0 piste"},
      {Language::french, 2000000, "2000000 de pistes"},
      {Language::spanish, 0, "0 pistas"},     {Language::greek, 1, "1 κομμάτι"},
  };
  for (const Case& c : cases) {
    const Translator translator(c.language);
    EXPECT_EQ(translator.tr("tracks.count", {numberArg("count", c.count)}), c.expected)
        << languageCode(c.language) << " " << c.count;
  }
}

TEST(Translator, ArgumentsBySpanOrList) {
  const Translator translator(Language::english);
  EXPECT_EQ(translator.tr("window.deck", {textArg("number", "2")}), "zel - Player 2");
  // Here the arguments come from a vector, above from a braced list; both are matched by name.
  const std::vector<MessageArg> args = {textArg("name", "Set"), textArg("tracks", "3 tracks"),
                                        numberArg("not_found", 1)};
  EXPECT_EQ(translator.tr("playlist.imported", args), "imported Set: 3 tracks, 1 not found");
  EXPECT_EQ(translator.tr("dialog.ok", {}), "OK");
}

TEST(Translator, SwitchesLanguage) {
  Translator translator(Language::greek);
  EXPECT_EQ(translator.tr("dialog.cancel"), "Άκυρο");
  // Setting the language already in use must leave the texts as they are.
  translator.setLanguage(Language::greek);
  EXPECT_EQ(translator.language(), Language::greek);
  EXPECT_EQ(translator.tr("dialog.cancel"), "Άκυρο");
  translator.setLanguage(Language::english);
  EXPECT_EQ(translator.language(), Language::english);
  EXPECT_EQ(translator.tr("dialog.cancel"), "Cancel");
  EXPECT_EQ(translator.tr("files.count", {numberArg("count", 1)}), "1 file");
  translator.setLanguage(Language::russian);
  // The switch has to reach the plural rules as well as the table: 4 takes the Russian few form,
  // which English does not have.
  EXPECT_EQ(translator.tr("files.count", {numberArg("count", 4)}), "4 файла");
}

// Both the table and the plural rule fall back to English, so the two can't disagree.
TEST(Translator, LanguageOutsideTheEnumerationSpeaksEnglish) {
  const Translator translator(static_cast<Language>(42));
  EXPECT_EQ(translator.tr("menu.file"), "File");
  EXPECT_EQ(translator.tr("tracks.count", {numberArg("count", 1)}), "1 track");
}

}  // namespace
}  // namespace zel::player_ui::sdl
