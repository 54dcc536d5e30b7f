/*
 * Lays out, draws and takes input for a panel centred over a dimmed window, leaving the rows
 * between title and buttons to the derived dialog. That dialog supplies its parts through
 * layoutContent, drawTexts, buttons and dropDowns, and layout, draw and collectWidgets call these.
 * Keys and button clicks both end in the one result word, which the application collects with
 * takeResult. Clicks count only once tickButtons runs, so a derived tick has to call it.
 */
#include "player_ui/sdl/dialogs/modal_dialog.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "player_ui/sdl/toolkit/draw/paint.h"
#include "player_ui/sdl/toolkit/draw/palette.h"
#include "player_ui/sdl/toolkit/text/shrink_to_fit.h"

namespace zel::player_ui::sdl {
namespace {

constexpr Color dimming = rgba(0, 0, 0, 140);  // over the window behind the dialog
constexpr float panelRadius = 10;
constexpr float textRoom = 8;  // a text row's width less this is its text's room
constexpr float smallestRowScale = 0.75f;  // of the text scale, for a row too long for its room

}  // namespace

ModalDialog::ModalDialog(const Translator& owner, float largestWidth, float largestHeight,
                         float buttonWidth)
    : translator(owner),
      largestWidth_(largestWidth),
      largestHeight_(largestHeight),
      buttonWidth_(buttonWidth) {}

void ModalDialog::layout(const Rect& r) {
  viewRect = r;
  blocker.rect = r;
  // The largest size is only a limit: a 640 wide panel in a view 1000 wide starts 180 from its
  // left edge, while in a view 500 wide it fills the width.
  const float pw = std::min(largestWidth_, r.w);
  const float ph = std::min(largestHeight_, r.h);
  panelRect = {r.x + (r.w - pw) / 2, r.y + (r.h - ph) / 2, pw, ph};
  const Content content{panelRect.x + margin, panelRect.y + margin,
                        std::max(panelRect.w - 2 * margin, 0.0f)};
  titleRect = {content.left, content.top, content.width, rowHeight};
  const float buttonTop =
      content.top + std::max(panelRect.h - 2 * margin, 0.0f) - rowHeight;
  cancelButton.rect = {content.left + content.width - buttonWidth_, buttonTop, buttonWidth_,
                       rowHeight};
  okButton.rect = {cancelButton.rect.x - buttonGap - buttonWidth_, buttonTop, buttonWidth_,
                   rowHeight};
  // Comes after the buttons are placed, because a derived layout may read their rectangles, as the
  // devices dialog does with OK's.
  layoutContent(content);
  // Must follow layoutContent, which gives each list its rectangle back; emptied any earlier, the
  // closed lists would get their places again.
  keepOpenListOnTop();
}

void ModalDialog::keepOpenListOnTop() {
  const std::vector<DropDown*> lists = dropDowns();
  // The first open list in dropDowns order wins, the same choice draw makes.
  const auto open = std::ranges::find_if(lists, [](const DropDown* d) { return d->open; });
  if (open == lists.end()) return;
  for (DropDown* list : lists)
    if (list != *open) list->rect = {};
}

void ModalDialog::collectWidgets(std::vector<Widget*>& widgets) {
  widgets.push_back(&blocker);
  for (TextButton* button : buttons()) widgets.push_back(button);
  for (DropDown* list : dropDowns()) widgets.push_back(list);
}

void ModalDialog::draw(Canvas& canvas) {
  canvas.fillRect(viewRect, dimming);
  drawButtonFace(canvas, panelRect, palette().buttonFace, false, panelRadius);
  drawTexts(canvas);
  for (TextButton* button : buttons()) button->draw(canvas);
  // The lists last, the open one over the closed boxes.
  DropDown* open = nullptr;
  for (DropDown* list : dropDowns()) {
    if (list->open && open == nullptr) {
      open = list;
      continue;
    }
    list->draw(canvas);
  }
  if (open != nullptr) open->draw(canvas);
}

std::optional<EditCommand> ModalDialog::editCommandOf(const KeyInput* key) {
  const EditCommand* command = key == nullptr ? nullptr : std::get_if<EditCommand>(key);
  if (command == nullptr) return std::nullopt;
  return *command;
}

void ModalDialog::onKey(const KeyInput* key) {
  const std::optional<EditCommand> command = editCommandOf(key);
  if (!command) return;
  // Enter confirms even while a list is open; a dialog that must not confirm by key overrides
  // onKey.
  if (*command == EditCommand::Enter) {
    result = finishedWith(dialogOk);
    return;
  }
  if (*command != EditCommand::Escape) return;
  // The first Escape only closes open lists; with none open it cancels.
  if (!closeDropDowns()) result = finishedWith(dialogCancel);
}

DialogResult ModalDialog::takeResult() {
  const DialogResult taken = result;
  // Keeps the code but drops the finished mark: 257 is returned once and 1 stays behind, which
  // reads as still open.
  result = resultCode(result);
  return taken;
}

void ModalDialog::tickButtons(std::string_view okKey) {
  okButton.setLabel(translator.tr(okKey));
  cancelButton.setLabel(translator.tr("dialog.cancel"));
  if (std::exchange(okButton.clicked, false)) result = finishedWith(dialogOk);
  // Checked after OK, so Cancel wins when both were clicked before the same tick.
  if (std::exchange(cancelButton.clicked, false)) result = finishedWith(dialogCancel);
}

bool ModalDialog::closeDropDowns() {
  bool anyOpen = false;
  for (DropDown* list : dropDowns()) {
    if (!list->open) continue;
    anyOpen = true;
    list->close();
  }
  return anyOpen;
}

void ModalDialog::drawRow(Canvas& canvas, const Rect& row, std::string_view text, Color color) {
  // A row may name what the system or a file gives (a port, a mapping): smaller rather than cut.
  const float scale = shrinkToFit(canvas, text, row.w - textRoom, smallestRowScale);
  canvas.drawTextFitted({row.x, row.y + (rowHeight - canvas.lineHeight()) / 2}, text, color,
                        row.w - textRoom);
  // The scale belongs to the canvas, so it is set again here for whatever is drawn after this row.
  canvas.setTextScale(scale);
}

}  // namespace zel::player_ui::sdl
