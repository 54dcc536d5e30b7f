#include "player_ui/sdl/app/language_choice.h"

#include <SDL.h>

namespace zel::player_ui::sdl {

std::vector<std::string> preferredLocaleLanguages() {
  std::vector<std::string> languages;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return languages;
  // The list ends at an entry without a language.
  for (const SDL_Locale* locale = locales; locale->language != nullptr; ++locale)
    languages.emplace_back(locale->language);
  SDL_free(locales);
  return languages;
}

Language chooseLanguage(const std::optional<Language>& stored,
                        std::span<const std::string> preferredLanguages) {
  if (stored) return *stored;
  // Only the language part is looked at: a Swiss German locale still gives German.
  for (const std::string& language : preferredLanguages) {
    if (const auto parsed = parseLanguage(language)) return *parsed;
  }
  return Language::english;
}

Language chooseLanguage(const std::optional<Language>& stored) {
  if (stored) return *stored;
  return chooseLanguage(stored, preferredLocaleLanguages());
}

}  // namespace zel::player_ui::sdl
