// What the four dialogs share, each shown modally over a window with a button behind it: the
// panel and the buttons, presses outside the dialog's controls, the keys, clicks of several
// buttons within one frame, and a finished result reaching the application once.

#include "player_ui/sdl/dialogs/modal_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player_ui/sdl/dialogs/confirm_dialog.h"
#include "player_ui/sdl/dialogs/devices_dialog.h"
#include "player_ui/sdl/dialogs/language_dialog.h"
#include "player_ui/sdl/dialogs/sound_dialog.h"
#include "tests/player_ui/sdl/dialogs/dialog_window_test.h"

namespace zel::player_ui::sdl {
namespace {

using core::api::KeylockEngine;

// One row of the table that the tests below loop over. The make function is called anew for each
// dialog a test shows, so no result or open state carries over from the dialog before.
struct DialogKind {
  const char* name;
  std::function<std::unique_ptr<ModalDialog>(const Translator&)> make;
  // Each panel in the table is centred: the devices panel of 640 x 584 starts at (1000 - 640) / 2
  // = 180 and (800 - 584) / 2 = 108.
  Rect panel;          // in a window of 1000 x 800
  float buttonWidth;
  DialogResult enter;  // what Return gives
};

// The devices dialog has to stay the first row, since the test of several clicks in one frame
// takes front() and casts it to DevicesDialog.
std::vector<DialogKind> dialogKinds() {
  return {
      {"devices",
       [](const Translator& t) {
         return std::make_unique<DevicesDialog>(
             t, Settings{}, 48000, std::vector<std::string>{"System audio output device"},
             std::vector<std::string>{"Pad"}, std::vector<std::string>{"Pad"},
             std::vector<std::string>{"Pad"}, "");
       },
       {180, 108, 640, 584}, 140, finishedWith(dialogOk)},
      {"sound",
       [](const Translator& t) {
         return std::make_unique<SoundDialog>(
             t, Settings{}, std::vector<KeylockEngine>{KeylockEngine::standard,
                                                       KeylockEngine::high});
       },
       {220, 258, 560, 284}, 140, finishedWith(dialogOk)},
      {"language",
       [](const Translator& t) { return std::make_unique<LanguageDialog>(t, Language::english); },
       {290, 283, 420, 234}, 140, finishedWith(dialogOk)},
      {"confirm",
       [](const Translator& t) {
         // The one kind whose Return cancels: the dialog asks a question, so agreeing takes a
         // press on its OK button.
         return std::make_unique<ConfirmDialog>(t, "menu.file.quit", "dialog.quit.playing",
                                                "menu.file.quit");
       },
       {260, 308, 480, 184}, 160, finishedWith(dialogCancel)},
  };
}

class ModalDialogTest : public DialogWindowTest {
 protected:
  // Both pointer halves of a click, without a frame after them.
  void clickWithoutFrame(Point at) {
    // Goes straight to the host and draws nothing, so several clicks can pile up before the frame
    // that evaluates them. The point also keeps its fractions, which click() cuts off to whole
    // pixels.
    window_->host.onPointer({PointerId{}, PointerPhase::Down, at.x, at.y});
    window_->host.onPointer({PointerId{}, PointerPhase::Up, at.x, at.y});
  }

  Translator translator_{Language::english};
};

// Derives the rectangles from the panel with a margin of 20, a row height of 44 and a gap of 10
// between the buttons. For the devices dialog the button row starts at 108 + 584 - 20 - 44 = 628,
// Cancel at x = 660 and OK at x = 510, which ends at 650.
TEST_F(ModalDialogTest, PanelAndButtonsSitWhereTheWindowPutsThem) {
  for (const DialogKind& kind : dialogKinds()) {
    const auto dialog = kind.make(translator_);
    ASSERT_NE(show(*dialog), nullptr);
    EXPECT_EQ(dialog->viewRect, (Rect{0, 0, 1000, 800})) << kind.name;
    EXPECT_EQ(dialog->blocker.rect, dialog->viewRect) << kind.name;
    const Rect& p = kind.panel;
    EXPECT_EQ(dialog->panelRect, p) << kind.name;
    EXPECT_EQ(dialog->titleRect, (Rect{p.x + 20, p.y + 20, p.w - 40, 44})) << kind.name;
    const float w = kind.buttonWidth;
    const float top = p.y + p.h - 20 - 44;
    EXPECT_EQ(dialog->cancelButton.rect, (Rect{p.x + p.w - 20 - w, top, w, 44})) << kind.name;
    EXPECT_EQ(dialog->okButton.rect, (Rect{p.x + p.w - 20 - 2 * w - 10, top, w, 44}))
        << kind.name;
    std::vector<Widget*> widgets;
    dialog->collectWidgets(widgets);
    // The blocker is as large as the view and so overlaps all the controls; its place at the front
    // of the collected order is part of what the dialog promises.
    EXPECT_EQ(widgets.front(), &dialog->blocker) << kind.name;
    EXPECT_FALSE(dialog->wantsTextInput()) << kind.name;
  }
}

// Tries the harmless inputs first on one dialog, whose result must still be 0 after each, and then
// ends that same dialog with OK.
TEST_F(ModalDialogTest, PressesOutsideTheControlsDoNothingAndTheResultArrivesOnce) {
  for (const DialogKind& kind : dialogKinds()) {
    const auto dialog = kind.make(translator_);
    ASSERT_NE(show(*dialog), nullptr);
    const Rect panel = dialog->panelRect;
    // Beside the panel, on its title row, on a text left of the controls, in its margin.
    for (const Point at :
         {Point{5, 5}, Point{panel.x - 3, panel.y + panel.h / 2}, centre(dialog->titleRect),
          Point{panel.x + 25, panel.y + 140}, Point{panel.x + 5, panel.y + panel.h - 5}}) {
      click(at);
      EXPECT_EQ(dialog->result, 0u) << kind.name << " at " << at.x << ", " << at.y;
    }
    // The wheel and right clicks do nothing either.
    window_->host.onWheel(centre(panel), 1);
    window_->host.onContextClick(centre(panel));
    window_->renderFrame();
    EXPECT_EQ(dialog->result, 0u) << kind.name;
    // The button behind spans the whole window, so a press let through at any of the points would
    // land on it.
    EXPECT_FALSE(behindButton.pressedLatch) << kind.name << ": the window behind got a press";

    click(centre(dialog->okButton.rect));
    EXPECT_EQ(dialog->takeResult(), finishedWith(dialogOk)) << kind.name;
    // Taking the result removes the finished mark but keeps the code, so the second call returns
    // plain dialogOk. A further frame must not set the mark again.
    EXPECT_EQ(dialog->takeResult(), dialogOk) << kind.name << ": taken twice";
    window_->renderFrame();
    EXPECT_FALSE(hasFinished(dialog->takeResult())) << kind.name << ": finished again";
  }
}

TEST_F(ModalDialogTest, KeysEndTheDialogButNeverConfirmAQuestion) {
  const std::vector<SDL_Keycode> keys = {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE};
  for (const DialogKind& kind : dialogKinds()) {
    // Each key ends its dialog, so each gets a new one.
    for (const SDL_Keycode key : keys) {
      const auto dialog = kind.make(translator_);
      ASSERT_NE(show(*dialog), nullptr);
      press(key);
      const DialogResult expected = key == SDLK_ESCAPE ? finishedWith(dialogCancel) : kind.enter;
      EXPECT_EQ(dialog->takeResult(), expected) << kind.name << " " << SDL_GetKeyName(key);
    }
    // Typing, other editing keys and deck shortcuts leave it open.
    const auto dialog = kind.make(translator_);
    ASSERT_NE(show(*dialog), nullptr);
    const std::vector<KeyInput> others = {std::string("q"), EditCommand::Tab,
                                          EditCommand::Backspace,
                                          DeckShortcut{DeckAction::PlayPause, true}};
    for (const KeyInput& other : others) window_->host.onKey(&other);
    // A null key is a legal call as well and must leave the dialog open.
    window_->host.onKey(nullptr);
    window_->renderFrame();
    EXPECT_EQ(dialog->result, 0u) << kind.name;
  }
}

// The winner depends on the order in which the dialog looks at its buttons, OK, then Cancel, then
// Import, and not on the order of the clicks: both "oc" and "co" cancel, and "ico" imports.
TEST_F(ModalDialogTest, OfButtonsClickedWithinOneFrameTheLaterInOrderWins) {
  struct Case {
    std::string clicks;  // o: OK, c: Cancel, i: Import, in the order of clicking
    DialogResult result;
  };
  const std::vector<Case> cases = {
      {"oc", finishedWith(dialogCancel)},
      {"co", finishedWith(dialogCancel)},
      {"io", finishedWith(dialogImport)},
      {"ci", finishedWith(dialogImport)},
      {"ico", finishedWith(dialogImport)},
  };
  for (const Case& c : cases) {
    const auto dialog = dialogKinds().front().make(translator_);
    // The cast is unchecked and relies on the devices row being first in dialogKinds().
    auto& devices = static_cast<DevicesDialog&>(*dialog);
    ASSERT_NE(show(devices), nullptr);
    // A letter other than o or c clicks Import, so a mistyped case would not be noticed here.
    for (const char button : c.clicks)
      clickWithoutFrame(centre(button == 'o'   ? devices.okButton.rect
                               : button == 'c' ? devices.cancelButton.rect
                                               : devices.importButton.rect));
    window_->renderFrame();
    EXPECT_EQ(devices.takeResult(), c.result) << c.clicks;
  }
}

}  // namespace
}  // namespace zel::player_ui::sdl
