// The sound dialog in a window: its texts, the engines offered, a pick by pointer into the copy
// of the settings, and screenshots in both themes and two languages.

#include "player_ui/sdl/dialogs/sound_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime/audio_choices.h"
#include "tests/player_ui/sdl/dialogs/dialog_window_test.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::KeylockEngine;
using Texts = std::vector<std::string>;

// The translator starts in English, which the expected texts of the first two tests rely on; the
// screenshot test sets its own language.
class SoundDialogTest : public DialogWindowTest {
 protected:
  Translator translator_{Language::english};
};

// The selection is the saved engine's position in the offered list, not a property of the engine
// itself: high is 1 when both are offered. When the saved engine is not in the list, nothing is
// selected and the dialog does not fall back to another entry.
TEST_F(SoundDialogTest, OffersTheEnginesAndShowsTheSavedOne) {
  struct Case {
    const char* name;
    std::vector<KeylockEngine> engines;
    KeylockEngine saved;
    Texts items;
    std::optional<std::uint64_t> selected;
  };
  const std::vector<Case> cases = {
      {"both, high saved", core::runtime::keylockEngines(), KeylockEngine::high,
       {"Standard (little computing power)", "High (more computing power)"}, 1},
      {"both, standard saved", core::runtime::keylockEngines(), KeylockEngine::standard,
       {"Standard (little computing power)", "High (more computing power)"}, 0},
      {"the saved one not offered", {KeylockEngine::standard}, KeylockEngine::high,
       {"Standard (little computing power)"}, std::nullopt},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.keylock = c.saved;
    SoundDialog dialog(translator_, settings, c.engines);
    ASSERT_NE(show(dialog), nullptr);
    EXPECT_EQ(dialog.engineDropDown.items, c.items) << c.name;
    EXPECT_EQ(dialog.engineDropDown.selected, c.selected) << c.name;
    EXPECT_EQ(textsIn(dialog, dialog.titleRect), Texts{"Sound"}) << c.name;
    EXPECT_EQ(textsIn(dialog, dialog.labelRect), Texts{"Keylock quality"}) << c.name;
    EXPECT_EQ(textsIn(dialog, dialog.noteRect),
              Texts{"Audio settings take effect at the next start."})
        << c.name;
  }
}

TEST_F(SoundDialogTest, APickByPointerChangesOnlyTheCopy) {
  Settings settings;
  settings.keylock = KeylockEngine::high;
  // Gives the comparison at the end a second field that the pick has to leave alone.
  settings.bufferFrames = 512;
  SoundDialog dialog(translator_, settings, core::runtime::keylockEngines());
  ASSERT_NE(show(dialog), nullptr);
  click(centre(dialog.engineDropDown.box));
  // The list must be open before a row is clicked, otherwise the next click would not reach an
  // item.
  ASSERT_TRUE(dialog.engineDropDown.open);
  // Row 0 is the standard engine, so this moves the choice away from the saved high one.
  click(centre(dialog.engineDropDown.itemRect(0)));
  EXPECT_EQ(dialog.settings.keylock, KeylockEngine::standard);
  EXPECT_EQ(textsIn(dialog, dialog.engineDropDown.box),
            Texts{"Standard (little computing power)"});
  // Compares the whole settings with the one expected change, which also catches a pick that
  // disturbs another field.
  Settings expected = settings;
  expected.keylock = KeylockEngine::standard;
  EXPECT_EQ(dialog.settings, expected) << "nothing else changes";
  click(centre(dialog.okButton.rect));
  EXPECT_EQ(dialog.takeResult(), finishedWith(dialogOk));
}

TEST_F(SoundDialogTest, Screenshots) {
  for (const Language language : {Language::english, Language::german}) {
    translator_.setLanguage(language);
    const std::string name = "sound_dialog_" + std::string(languageCode(language));
    SoundDialog dialog(translator_, Settings{}, core::runtime::keylockEngines());
    ASSERT_NE(show(dialog, 800, 500), nullptr);
    // The assertion inside screenshot() only leaves that helper; this wrapper makes a failed save
    // end the test too.
    ASSERT_NO_FATAL_FAILURE(screenshotsInBothThemes(name));
    // Opened after the themed pictures, so those show the closed list. The theme is dark again by
    // now, so the picture of the open list is dark.
    click(centre(dialog.engineDropDown.box));
    ASSERT_NO_FATAL_FAILURE(screenshot(name + "_open"));
    // The dialog dies at the end of this round, so the host gives it up while it still exists.
    window_->host.removeView(&dialog);
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
