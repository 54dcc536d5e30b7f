/*
 * Turns keys into displayed text by way of two hash maps, one for the current language and one for
 * English, each built from a constant table. Changing the language replaces the first map alone,
 * and tr reads both without altering them.
 */
#include "player_ui/sdl/toolkit/translations/translator.h"

#include "player_ui/sdl/toolkit/translations/message_formatter.h"
#include "player_ui/sdl/toolkit/translations/translation_table.h"

namespace zel::player_ui::sdl {

namespace {

std::unordered_map<std::string_view, std::string_view> mapOf(Language language) {
  const auto table = translationTable(language);
  std::unordered_map<std::string_view, std::string_view> map;
  map.reserve(table.size());
  // Keys and texts stay views into the table, which must outlive the map.
  for (const TranslationEntry& entry : table) map.emplace(entry.key, entry.text);
  return map;
}

}  // namespace

Translator::Translator(Language language)
    : language_(language), current_(mapOf(language)), english_(mapOf(Language::english)) {}

void Translator::setLanguage(Language language) {
  if (language == language_) return;
  language_ = language;
  current_ = mapOf(language);
}

std::string Translator::tr(std::string_view key, std::span<const MessageArg> args) const {
  auto found = current_.find(key);
  if (found == current_.end()) {
    found = english_.find(key);
    if (found == english_.end()) return std::string(key);
  }
  if (found->second.empty()) return std::string(key);
  // The current language's plural rules apply even to a text taken from the English map.
  auto formatted = formatMessage(language_, found->second, args);
  if (!formatted) return std::string(key);
  return std::move(*formatted);
}

std::string Translator::tr(std::string_view key, std::initializer_list<MessageArg> args) const {
  return tr(key, std::span<const MessageArg>(args.begin(), args.size()));
}

}  // namespace zel::player_ui::sdl
