// Checks every table against the English one: the same keys in the same order, every text
// formats with arguments named as in English, and no placeholder is lost to quoting.

#include "player_ui/sdl/toolkit/translations/translation_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/api/trim_whitespace.h"
#include "player_ui/sdl/toolkit/translations/message_formatter.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::trimWhitespace;

// Argument name -> whether it selects plural branches, for every argument of a template
// (those inside plural bodies included).
using ArgumentKinds = std::map<std::string, bool>;

// Unlike the formatter, which formats only the chosen branch, this walks through every branch, so
// a wrong name in a rarely used one is found too. For "analyzing {count, plural, one {# track}
// other {# tracks}}" it records count as true, and the two bodies add nothing.
void collectArguments(std::string_view text, ArgumentKinds& kinds) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Steps over both halves of a doubled apostrophe, so the second is not paired again with the
    // character after it.
    if (text[at] == '\'' && at + 1 < text.size() && text[at + 1] == '\'') {
      ++at;
      continue;
    }
    if (text[at] != '{') continue;
    const auto close = findClosingBrace(text, at);
    // An unclosed brace ends the walk with what was found so far; formatting the same text reports
    // the error.
    if (!close) return;
    const std::string_view inner = text.substr(at + 1, *close - at - 1);
    // Without a comma the substr below takes the whole inner text as the name, since npos as a
    // length means up to the end.
    const std::size_t comma = inner.find(',');
    kinds[std::string(trimWhitespace(inner.substr(0, comma)))] = comma != std::string_view::npos;
    if (comma != std::string_view::npos) {
      // The branch bodies, after the kind.
      std::string_view list = inner.substr(inner.find(',', comma + 1) + 1);
      // Each round takes one branch body and then cuts the list behind it, so braces nested in a
      // body are left to the recursion. From " one {# track} other {# tracks}" the first round
      // takes "# track" and leaves " other {# tracks}".
      for (std::size_t open = list.find('{'); open != std::string_view::npos;
           open = list.find('{')) {
        const auto end = findClosingBrace(list, open);
        if (!end) break;
        collectArguments(list.substr(open + 1, *end - open - 1), kinds);
        list = list.substr(*end + 1);
      }
    }
    // Goes to the closing brace; the loop's own step then continues behind it, and nested
    // arguments are not counted as outer ones.
    at = *close;
  }
}

ArgumentKinds argumentsOf(std::string_view text) {
  ArgumentKinds kinds;
  collectArguments(text, kinds);
  return kinds;
}

// The angle brackets set the sample apart from ordinary wording, so finding it in the output shows
// that the argument was inserted. They are no braces, so the search for leftover placeholders is
// not disturbed.
std::string sampleText(const std::string& name) { return "<" + name + ">"; }

// Chosen to reach the different branches: 1, 21 and 101 are one in Russian, 2 to 4 and 22 are few,
// 5, 11, 12 and 111 are many, and 1000000 is many in French and Spanish.
constexpr std::int64_t sampleNumbers[] = {0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 25, 101, 111,
                                          1000000, 1000001, -1};

// The other test that compares tables pairs the entries by index, so equal keys at equal positions
// are what makes its comparison meaningful.
TEST(TranslationTables, EveryTableHasTheEnglishKeysInOrder) {
  const auto english = translationTable(Language::english);
  ASSERT_EQ(english.size(), translationKeyCount);
  std::set<std::string_view> keys;
  // The insertion reports false for a key that is already in the set.
  for (const TranslationEntry& entry : english)
    EXPECT_TRUE(keys.insert(entry.key).second) << "twice: " << entry.key;

  for (const Language language : allLanguages) {
    const auto table = translationTable(language);
    // Has to stop the test on a different size, because the loop reads both tables with the same
    // index.
    ASSERT_EQ(table.size(), english.size()) << languageCode(language);
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].key, english[i].key) << languageCode(language) << " entry " << i;
      EXPECT_FALSE(table[i].text.empty()) << languageCode(language) << " " << table[i].key;
    }
  }
  // Compares addresses: an unknown language gets the English table itself and not just one with
  // equal texts.
  EXPECT_EQ(translationTable(static_cast<Language>(6)).data(), english.data());
}

// The arguments are built from the English text and given to every translation. A translation that
// renames a placeholder therefore fails twice: in the comparison of the arguments and when it is
// formatted.
TEST(TranslationTables, EveryTextFormatsWithTheEnglishArguments) {
  const auto english = translationTable(Language::english);
  for (const Language language : allLanguages) {
    const auto table = translationTable(language);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const TranslationEntry& entry = table[i];
      const std::string where = std::string(languageCode(language)) + " " + std::string(entry.key);
      const ArgumentKinds kinds = argumentsOf(english[i].text);
      // The comparison includes the flag, so a plain {count} where English selects plural branches
      // is a difference too.
      EXPECT_EQ(argumentsOf(entry.text), kinds) << where << ": " << entry.text;
      // No ASCII apostrophe before a brace: it would quote the placeholder away.
      EXPECT_EQ(entry.text.find("'{"), std::string_view::npos) << where;
      EXPECT_EQ(entry.text.find("'}"), std::string_view::npos) << where;

      for (const std::int64_t n : sampleNumbers) {
        std::vector<MessageArg> args;
        // Only arguments that select plural branches get a number. The others get text, even if
        // their name suggests a number, so that each can be recognised in the output.
        for (const auto& [name, plural] : kinds)
          args.push_back(plural ? numberArg(name, n) : textArg(name, sampleText(name)));
        const auto result = formatMessage(language, entry.text, args);
        ASSERT_TRUE(result.has_value()) << where << " with " << n << ": " << result.error();
        // A brace left in the output means that a placeholder was shown as text and not replaced.
        EXPECT_EQ(result->find_first_of("{}"), std::string::npos) << where << ": " << *result;
        for (const auto& [name, plural] : kinds) {
          // Each argument has to be visible in the result, so every branch reached must contain
          // its #. A branch "one {a track}" would format without error but fail here for 1.
          const std::string shown = plural ? std::to_string(n) : sampleText(name);
          EXPECT_NE(result->find(shown), std::string::npos)
              << where << " does not show " << shown << ": " << *result;
        }
      }
    }
  }
}

TEST(TranslationTables, WindowTitlesBeginWithTheProgramName) {
  const std::set<std::string_view> titles = {"window.library", "window.deck", "window.playlist",
                                             "window.mixer", "window.beats"};
  for (const Language language : allLanguages) {
    // Counts the titles seen; without it a renamed key would be skipped and its prefix never
    // checked.
    std::size_t found = 0;
    for (const TranslationEntry& entry : translationTable(language)) {
      if (!titles.contains(entry.key)) continue;
      ++found;
      EXPECT_TRUE(entry.text.starts_with("zel - ")) << languageCode(language) << ": " << entry.text;
    }
    EXPECT_EQ(found, titles.size()) << languageCode(language);
  }
}

// Fixes the exact wording of the texts with plural branches, since the general tests above can't
// tell whether a word form is right. Every other text must have no plural at all, so a new plural
// text has to be entered here in all languages.
TEST(TranslationTables, PluralTextsOfEveryLanguage) {
  using Texts = std::map<Language, std::string_view>;
  // The German text for library.analyzing keeps the verb inside the branches, because it changes
  // with the number as well: "wird" for one and "werden" for more.
  const std::map<std::string_view, Texts> expected = {
      {"tracks.count",
       {{Language::english, "{count, plural, one {# track} other {# tracks}}"},
        {Language::german, "{count, plural, one {# Titel} other {# Titel}}"},
        {Language::french, "{count, plural, one {# piste} many {# de pistes} other {# pistes}}"},
        {Language::spanish, "{count, plural, one {# pista} many {# de pistas} other {# pistas}}"},
        {Language::greek, "{count, plural, one {# κομμάτι} other {# κομμάτια}}"},
        {Language::russian,
         "{count, plural, one {# трек} few {# трека} many {# треков} other {# трека}}"}}},
      {"files.count",
       {{Language::english, "{count, plural, one {# file} other {# files}}"},
        {Language::german, "{count, plural, one {# Datei} other {# Dateien}}"},
        {Language::french,
         "{count, plural, one {# fichier} many {# de fichiers} other {# fichiers}}"},
        {Language::spanish,
         "{count, plural, one {# archivo} many {# de archivos} other {# archivos}}"},
        {Language::greek, "{count, plural, one {# αρχείο} other {# αρχεία}}"},
        {Language::russian,
         "{count, plural, one {# файл} few {# файла} many {# файлов} other {# файла}}"}}},
      {"library.analyzing",
       {{Language::english, "analyzing {count, plural, one {# track} other {# tracks}}"},
        {Language::german,
         "{count, plural, one {# Titel wird analysiert} other {# Titel werden analysiert}}"},
        {Language::french,
         "analyse de {count, plural, one {# piste} many {# de pistes} other {# pistes}}"},
        {Language::spanish,
         "analizando {count, plural, one {# pista} many {# de pistas} other {# pistas}}"},
        {Language::greek, "ανάλυση {count, plural, one {# κομματιού} other {# κομματιών}}"},
        {Language::russian,
         "анализ: {count, plural, one {# трек} few {# трека} many {# треков} other {# трека}}"}}},
  };
  for (const Language language : allLanguages) {
    for (const TranslationEntry& entry : translationTable(language)) {
      const auto key = expected.find(entry.key);
      if (key != expected.end()) {
        // at() throws for a language without an expected text, so a language added to allLanguages
        // fails here until its wording is listed.
        EXPECT_EQ(entry.text, key->second.at(language)) << languageCode(language);
        continue;
      }
      // Only these three texts have plural branches.
      for (const auto& [name, plural] : argumentsOf(entry.text))
        EXPECT_FALSE(plural) << languageCode(language) << " " << entry.key;
    }
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
