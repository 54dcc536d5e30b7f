#pragma once

// The user-interface language at start: the one stored in the settings, else the first of the
// system's preferred locales that is one of ours, else English. A language found in the locales
// is not written to the settings: only a choice made in the language dialog is stored.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/translations/language.h"

namespace zel::player_ui::sdl {

// The language parts ("pt", "de") of SDL's preferred locales, in the user's order.
std::vector<std::string> preferredLocaleLanguages();

Language chooseLanguage(const std::optional<Language>& stored,
                        std::span<const std::string> preferredLanguages);

// The same with SDL's preferred locales, asked for only when nothing is stored.
Language chooseLanguage(const std::optional<Language>& stored);

}  // namespace zel::player_ui::sdl
