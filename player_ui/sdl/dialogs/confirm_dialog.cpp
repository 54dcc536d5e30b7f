/*
 * Shows a question as two text rows above the base dialog's buttons, looking up the stored keys at
 * each draw and tick, so that the texts follow the translator's current language.
 */
#include "player_ui/sdl/dialogs/confirm_dialog.h"

#include <optional>
#include <utility>

#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float buttonWidth = 160;
constexpr float messageRow = 50;  // below the content's top edge

}  // namespace

ConfirmDialog::ConfirmDialog(const Translator& translator, std::string title,
                             std::string message, std::string confirm)
    : ModalDialog(translator, largestWidth, largestHeight, buttonWidth),
      titleKey(std::move(title)),
      messageKey(std::move(message)),
      confirmKey(std::move(confirm)) {
  // Marks the button whose answer Return gives in onKey.
  cancelButton.highlighted = true;
}

void ConfirmDialog::layoutContent(const Content& c) {
  messageRect = {c.left, c.top + messageRow, c.width, rowHeight};
}

void ConfirmDialog::drawTexts(Canvas& canvas) {
  const Palette& colours = palette();
  drawRow(canvas, titleRect, translator.tr(titleKey), colours.text);
  drawRow(canvas, messageRect, translator.tr(messageKey), colours.text);
}

void ConfirmDialog::tick() { tickButtons(confirmKey); }

// Replaces the base handling, where Enter would give OK. A null key, or one that is no editing
// command, yields nullopt, which equals neither command, so the result stays.
void ConfirmDialog::onKey(const KeyInput* key) {
  const std::optional<EditCommand> command = editCommandOf(key);
  if (command == EditCommand::Enter || command == EditCommand::Escape)
    result = finishedWith(dialogCancel);
}

}  // namespace zel::player_ui::sdl
