// The language dialog in a window with the program's translator: the languages by their own
// names whatever the current language, a pick by pointer that switches nothing until the
// application takes it, the current language picked again, and screenshots.

#include "player_ui/sdl/dialogs/language_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player_ui/sdl/dialogs/dialog_window_test.h"

namespace zel::player_ui::sdl {
namespace {

using Texts = std::vector<std::string>;

const Texts nativeNames = {"English", "Deutsch", "Français", "Español", "Ελληνικά", "Русский"};

class LanguageDialogTest : public DialogWindowTest {
 protected:
  // Opens the list and picks the language by its row.
  void pick(LanguageDialog& dialog, Language language) {
    click(centre(dialog.languageDropDown.box));
    ASSERT_TRUE(dialog.languageDropDown.open);
    click(centre(dialog.languageDropDown.itemRect(static_cast<std::uint64_t>(language))));
  }

  Translator translator_{Language::english};
};

TEST_F(LanguageDialogTest, ListsTheLanguagesByTheirOwnNames) {
  struct Case {
    Language current;
    const char* title;
    const char* cancel;
  };
  for (const Case& c : std::vector<Case>{{Language::english, "Language", "Cancel"},
                                         {Language::greek, "Γλώσσα", "Άκυρο"},
                                         {Language::russian, "Язык", "Отмена"}}) {
    translator_.setLanguage(c.current);
    LanguageDialog dialog(translator_, c.current);
    ASSERT_NE(show(dialog), nullptr);
    EXPECT_EQ(dialog.languageDropDown.items, nativeNames) << c.title;
    EXPECT_EQ(dialog.languageDropDown.selected, static_cast<std::uint64_t>(c.current));
    EXPECT_EQ(textsIn(dialog, dialog.titleRect), Texts{c.title});
    EXPECT_EQ(dialog.cancelButton.label, c.cancel);
  }
}

TEST_F(LanguageDialogTest, APickWaitsForTheApplicationToSwitchTheTranslator) {
  LanguageDialog dialog(translator_, translator_.language());
  ASSERT_NE(show(dialog), nullptr);
  pick(dialog, Language::german);
  EXPECT_EQ(dialog.language, Language::german);
  EXPECT_EQ(translator_.language(), Language::english) << "the dialog switched by itself";
  EXPECT_EQ(textsIn(dialog, dialog.languageDropDown.box), Texts{"Deutsch"});
  click(centre(dialog.okButton.rect));
  EXPECT_EQ(dialog.takeResult(), finishedWith(dialogOk));

  // The application switches; every text of the next frame follows, the names stay.
  translator_.setLanguage(dialog.language);
  window_->renderFrame();
  EXPECT_EQ(textsIn(dialog, dialog.titleRect), Texts{"Sprache"});
  EXPECT_EQ(dialog.cancelButton.label, "Abbrechen");
  EXPECT_EQ(dialog.languageDropDown.items, nativeNames);
}

TEST_F(LanguageDialogTest, PickingTheCurrentLanguageLeavesNothingToChange) {
  // The application changes and stores the language only when the pick differs.
  translator_.setLanguage(Language::french);
  LanguageDialog dialog(translator_, translator_.language());
  ASSERT_NE(show(dialog), nullptr);
  pick(dialog, Language::spanish);
  pick(dialog, Language::french);
  click(centre(dialog.okButton.rect));
  EXPECT_EQ(dialog.takeResult(), finishedWith(dialogOk));
  EXPECT_EQ(dialog.language, translator_.language());
}

TEST_F(LanguageDialogTest, Screenshots) {
  for (const Language language : {Language::english, Language::german}) {
    translator_.setLanguage(language);
    const std::string name = "language_dialog_" + std::string(languageCode(language));
    LanguageDialog dialog(translator_, language);
    ASSERT_NE(show(dialog, 800, 500), nullptr);
    ASSERT_NO_FATAL_FAILURE(screenshotsInBothThemes(name));
    click(centre(dialog.languageDropDown.box));
    ASSERT_NO_FATAL_FAILURE(screenshot(name + "_open"));
    window_->host.removeView(&dialog);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
