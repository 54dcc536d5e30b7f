#pragma once

// The language dialog: the user interface's language. It only records the pick; on OK the
// application switches the translator when the pick differs from the current language, and
// stores it. The languages are listed by their own names, never translated. UI thread only.

#include "player_ui/sdl/dialogs/modal_dialog.h"
#include "player_ui/sdl/toolkit/translations/language.h"

namespace zel::player_ui::sdl {

class LanguageDialog : public ModalDialog {
 public:
  static constexpr float largestWidth = 420;
  static constexpr float largestHeight = 234;

  LanguageDialog(const Translator& translator, Language current);

  void tick() override;

  Language language;  // the current language at first, then the one picked
  DropDown languageDropDown;

 protected:
  void layoutContent(const Content& content) override;
  void drawTexts(Canvas& canvas) override;
  std::vector<DropDown*> dropDowns() override { return {&languageDropDown}; }

 private:
  void showLanguage();
};

}  // namespace zel::player_ui::sdl
