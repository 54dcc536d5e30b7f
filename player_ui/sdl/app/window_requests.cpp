// The end of a frame: what the views and the event pump queued is carried out here, after every
// window has rendered, in a fixed order: finished dialogs, deck closes, a layout, tools, new
// decks, a track waiting for a new deck.

#include <utility>

#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/sdl_app.h"

namespace zel::player_ui::sdl {
namespace {

// The code of a dialog that has finished, else none; a finished result is taken once.
std::optional<std::uint8_t> finishedCode(ModalDialog& dialog) {
  const DialogResult result = dialog.takeResult();
  if (!hasFinished(result)) return std::nullopt;
  return resultCode(result);
}

}  // namespace

void SdlApp::applyWindowRequests() {
  applyFinishedDialogs();
  for (const core::api::DeckId deck : std::exchange(queuedDeckCloses, {})) closeDeckWindow(deck);
  if (queuedLayout) {
    const LayoutState state = std::move(*queuedLayout);
    queuedLayout.reset();
    applyLayout(state);
  }
  for (const Tool tool : {Tool::playlist, Tool::mixer, Tool::beats}) {
    switch (std::exchange(slot(tool).request, ToolRequest::none)) {
      case ToolRequest::open:
        openTool(tool);
        break;
      case ToolRequest::close:
        closeTool(tool);
        break;
      case ToolRequest::none:
        break;
    }
  }
  for (std::uint32_t n = std::exchange(newDeckRequests, 0); n > 0; --n) addDeckAt(std::nullopt);
  if (pendingTrack && !deckWindows.empty()) {
    const core::api::LibraryTrack track = std::move(*pendingTrack);
    pendingTrack.reset();
    loadTrack(*deckWindows.back(), track);
  }
}

void SdlApp::applyFinishedDialogs() {
  if (confirmDialog) {
    if (const auto code = finishedCode(*confirmDialog)) {
      quitRequested = *code == dialogOk;
      closeDialog(confirmDialog.get());
      confirmDialog.reset();
    }
  }
  if (soundDialog) {
    if (const auto code = finishedCode(*soundDialog)) {
      if (*code == dialogOk) writeDialogSettings(soundDialog->settings);
      closeDialog(soundDialog.get());
      soundDialog.reset();
    }
  }
  if (languageDialog) {
    if (const auto code = finishedCode(*languageDialog)) {
      const Language chosen = languageDialog->language;
      closeDialog(languageDialog.get());
      languageDialog.reset();
      if (*code == dialogOk && chosen != translator.language()) {
        translator.setLanguage(chosen);
        retitleWindows();
        if (languageChanged) languageChanged(chosen);
      }
    }
  }
  if (devicesDialog) {
    if (const auto code = finishedCode(*devicesDialog)) {
      const Settings settings = devicesDialog->settings;
      closeDialog(devicesDialog.get());
      devicesDialog.reset();
      if (*code == dialogOk) {
        writeDialogSettings(settings);
        // The mappings take effect at once; the audio choices wait for the next start.
        if (controllers) logProblems(controllers->reconnect(settings.controllers));
      }
      if (*code == dialogImport)
        fileDialogs.openMixxxMapping(
            [this](const std::filesystem::path& path) { importMixxxMapping(path); });
    }
  }
}

void SdlApp::closeDialog(View* dialog) {
  if (dialogWindow != nullptr) {
    dialogWindow->host.removeView(dialog);
    if (dialogWindowBefore) {
      // Window managers may place a window a border's width from where it was asked to go:
      // the way back is asked with the same offset, so that it comes back exactly.
      const Placement now = dialogWindow->placement();
      Placement back = *dialogWindowBefore;
      back.x -= now.x - dialogWindowGrown.x;
      back.y -= now.y - dialogWindowGrown.y;
      dialogWindow->setPlacement(back);
    }
  }
  dialogWindow = nullptr;
  dialogWindowBefore.reset();
}

void SdlApp::writeDialogSettings(const Settings& settings) {
  // The safe rewrite: a file that exists but cannot be read is left alone rather than replaced.
  if (auto written = writeSettingsFile(settingsFile, settings); !written)
    logProblem(written.error());
}

}  // namespace zel::player_ui::sdl
