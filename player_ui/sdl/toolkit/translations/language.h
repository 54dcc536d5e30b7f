#pragma once

// The six languages of the user interface: their two-letter codes, their native names, and the
// reading of a locale or code text (system locales at start-up, the settings file's value).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::player_ui::sdl {

enum class Language : std::uint8_t {
  english = 0,
  german = 1,
  french = 2,
  spanish = 3,
  greek = 4,
  russian = 5,
};

// Every language in value order; dialogs and parseLanguage walk it in this order.
inline constexpr std::array<Language, 6> allLanguages = {
    Language::english, Language::german, Language::french,
    Language::spanish, Language::greek,  Language::russian,
};

// "en", "de", "fr", "es", "el" or "ru"; a value outside the enumeration gives "en".
std::string_view languageCode(Language language);

// The language's name in itself (UTF-8), as the language dialog lists it; a value outside the
// enumeration gives "English".
std::string_view languageName(Language language);

// A code or a locale name such as de_AT.UTF-8, de-AT or de@euro: the text up to the first of
// "_", "-", "." and "@" must be one of the six codes, letters in any case. Anything else: none.
std::optional<Language> parseLanguage(std::string_view text);

}  // namespace zel::player_ui::sdl
