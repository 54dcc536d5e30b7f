/*
 * Offers the languages in one drop-down and keeps the pick in a field, which each tick updates
 * from the list before writing it back as the selection; the base class supplies the buttons and
 * the result.
 */
#include "player_ui/sdl/dialogs/language_dialog.h"

#include <string>
#include <vector>

#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float buttonWidth = 140;
constexpr float choiceRow = 50;  // below the content's top edge

}  // namespace

LanguageDialog::LanguageDialog(const Translator& translator, Language current)
    : ModalDialog(translator, largestWidth, largestHeight, buttonWidth), language(current) {
  showLanguage();
}

void LanguageDialog::layoutContent(const Content& c) {
  languageDropDown.setRects({c.left, c.top + choiceRow, c.width, rowHeight}, viewRect);
}

void LanguageDialog::drawTexts(Canvas& canvas) {
  drawRow(canvas, titleRect, translator.tr("dialog.language.title"), palette().text);
}

void LanguageDialog::tick() {
  // An index outside allLanguages leaves the language as it was.
  if (const auto k = languageDropDown.takeChosen(); k && *k < allLanguages.size())
    language = allLanguages[*k];
  // Comes after the pick is taken, so the list selects the new language in the same tick.
  showLanguage();
  tickButtons();
}

void LanguageDialog::showLanguage() {
  std::vector<std::string> names;
  for (const Language each : allLanguages) names.emplace_back(languageName(each));
  languageDropDown.setItems(std::move(names));
  languageDropDown.selected = positionOf(allLanguages, language);
}

}  // namespace zel::player_ui::sdl
