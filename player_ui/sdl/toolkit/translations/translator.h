#pragma once

// Every text the user sees: a key looked up in the current language's table, else in the
// English one, formatted with the given arguments under the current language's plural rules.
// A key no table has, an empty text or a text that fails to format shows as the key itself, so
// a missing translation is visible but never breaks a screen. UI thread only.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "player_ui/sdl/toolkit/translations/language.h"
#include "player_ui/sdl/toolkit/translations/message_arg.h"

namespace zel::player_ui::sdl {

class Translator {
 public:
  explicit Translator(Language language);

  Language language() const { return language_; }
  // Rebuilds the current language's map; the same language again changes nothing.
  void setLanguage(Language language);

  std::string tr(std::string_view key, std::span<const MessageArg> args = {}) const;
  std::string tr(std::string_view key, std::initializer_list<MessageArg> args) const;

 private:
  using TextMap = std::unordered_map<std::string_view, std::string_view>;

  Language language_;
  TextMap current_;  // the current language's table; views into constant data
  TextMap english_;  // built once; the fallback for keys the current table lacks
};

}  // namespace zel::player_ui::sdl
