/*
 * Lets the user pick one keylock engine from a drop-down and keeps the pick in the dialog's own
 * settings. Each tick takes a pending choice, stores it, then rebuilds the list from the settings,
 * so what is shown follows the stored value. The link between the two is position: item k of the
 * drop-down stands for engines[k].
 */
#include "player_ui/sdl/dialogs/sound_dialog.h"

#include <utility>

#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {
namespace {

constexpr float labelShare = 0.4f;  // of the content width, left of the drop-down
constexpr float buttonWidth = 140;
constexpr float choiceRow = 50;  // below the content's top edge
constexpr float noteRow = 100;

}  // namespace

SoundDialog::SoundDialog(const Translator& translator, Settings edited,
                         std::vector<core::api::KeylockEngine> offered)
    : ModalDialog(translator, largestWidth, largestHeight, buttonWidth),
      settings(std::move(edited)),
      engines(std::move(offered)) {
  // Runs after both members are initialised, since it reads them; the drop-down is then filled
  // before the first tick.
  showSettings();
}

void SoundDialog::layoutContent(const Content& c) {
  const float lw = labelShare * c.width;
  labelRect = {c.left, c.top + choiceRow, lw, rowHeight};
  engineDropDown.setRects({c.left + lw, c.top + choiceRow, c.width - lw, rowHeight}, viewRect);
  noteRect = {c.left, c.top + noteRow, c.width, rowHeight};
}

void SoundDialog::drawTexts(Canvas& canvas) {
  const Palette& colours = palette();
  drawRow(canvas, titleRect, translator.tr("dialog.sound.title"), colours.text);
  drawRow(canvas, labelRect, translator.tr("dialog.sound.keylock_quality"), colours.text);
  drawRow(canvas, noteRect, translator.tr("dialog.devices.next_start"), colours.hintText);
}

void SoundDialog::tick() {
  // The bounds check comes before the index is used; with two engines, k = 2 changes nothing.
  if (const auto k = engineDropDown.takeChosen(); k && *k < engines.size())
    settings.keylock = engines[*k];
  showSettings();
  tickButtons();
}

void SoundDialog::showSettings() {
  std::vector<std::string> items;
  // Keep one item per engine in the same order, or tick() would store the wrong engine.
  for (const core::api::KeylockEngine engine : engines)
    items.push_back(translator.tr(engine == core::api::KeylockEngine::high
                                      ? "dialog.sound.quality_high"
                                      : "dialog.sound.quality_standard"));
  engineDropDown.setItems(std::move(items));
  engineDropDown.selected = positionOf(engines, settings.keylock);
}

}  // namespace zel::player_ui::sdl
