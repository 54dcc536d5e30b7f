// The quit question in a window: its texts, Cancel as the highlighted default, Return
// cancelling, a click on the confirm button confirming, and screenshots.

#include "player_ui/sdl/dialogs/confirm_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player_ui/sdl/dialogs/dialog_window_test.h"

namespace zel::player_ui::sdl {
namespace {

using Texts = std::vector<std::string>;

// Each test builds the quit question from the fixture's translator, shows it in the inherited test
// window, then reads the drawn texts, sends input or takes screenshots. Input reaches the dialog
// through the window, so show() has to succeed first.
class ConfirmDialogTest : public DialogWindowTest {
 protected:
  // The title and the confirm button share one key, so both read "Quit" in English.
  ConfirmDialog quitQuestion() {
    return ConfirmDialog(translator_, "menu.file.quit", "dialog.quit.playing", "menu.file.quit");
  }

  Translator translator_{Language::english};
};

TEST_F(ConfirmDialogTest, AsksWithCancelAsTheDefault) {
  ConfirmDialog dialog = quitQuestion();
  ASSERT_NE(show(dialog), nullptr);
  EXPECT_EQ(textsIn(dialog, dialog.titleRect), Texts{"Quit"});
  EXPECT_EQ(textsIn(dialog, dialog.messageRect), Texts{"A track is playing. Quit anyway?"});
  EXPECT_EQ(dialog.okButton.label, "Quit");
  EXPECT_EQ(dialog.cancelButton.label, "Cancel");
  EXPECT_TRUE(dialog.cancelButton.highlighted);
  EXPECT_FALSE(dialog.okButton.highlighted);
}

TEST_F(ConfirmDialogTest, ReturnCancelsAndOnlyAClickConfirms) {
  ConfirmDialog dialog = quitQuestion();
  ASSERT_NE(show(dialog), nullptr);
  press(SDLK_RETURN);
  EXPECT_EQ(dialog.takeResult(), finishedWith(dialogCancel));
  // The first result has already been taken, so this click must produce a new one from the same
  // dialog.
  click(centre(dialog.okButton.rect));
  EXPECT_EQ(dialog.takeResult(), finishedWith(dialogOk));
}

TEST_F(ConfirmDialogTest, Screenshots) {
  for (const Language language : {Language::english, Language::german}) {
    translator_.setLanguage(language);
    ConfirmDialog dialog = quitQuestion();
    ASSERT_NE(show(dialog, 800, 500), nullptr);
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(
        screenshotsInBothThemes("confirm_dialog_" + std::string(languageCode(language))));
    // The dialog is local to this pass, so the host must let go of it before it is destroyed.
    window_->host.removeView(&dialog);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
