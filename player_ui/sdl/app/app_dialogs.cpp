// The application's dialogs (devices, sound, language, the quit question), the Mixxx import that
// the devices dialog asks for, and the colour theme.

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/runtime/audio_choices.h"
#include "player_ui/sdl/app/app_log.h"
#include "player_ui/sdl/app/sdl_app.h"
#include "player_ui/sdl/toolkit/draw/palette.h"

namespace zel::player_ui::sdl {

bool SdlApp::dialogOpen() const {
  return devicesDialog || languageDialog || soundDialog || confirmDialog;
}

AppWindow* SdlApp::dialogHost() const { return oneWindow != nullptr ? oneWindow : libraryWindow; }

// At most one dialog is open, over the whole of the window that shows dialogs, with the keys.
template <class Dialog>
void SdlApp::showDialog(std::unique_ptr<Dialog>& field, std::unique_ptr<Dialog> dialog) {
  AppWindow* host = dialogHost();
  if (dialogOpen() || host == nullptr) return;
  field = std::move(dialog);
  dialogWindow = host;
  makeRoomForDialog(*host, *field);
  host->host.addView(field.get(), std::nullopt, true);
  host->host.focused = field.get();
}

// A dialog is read whole, never squeezed: a window smaller than its panel (the library window
// of a laptop screen, or of a full HD one under the devices dialog) grows to the panel's size
// while the dialog is open, moved as far as the screen needs, and goes back when it closes.
void SdlApp::makeRoomForDialog(AppWindow& host, const ModalDialog& dialog) {
  const Rect content = host.contentRect();
  if (content.w >= dialog.wholeWidth() && content.h >= dialog.wholeHeight()) return;
  if (host.isMaximized()) return;  // as large as the screen lets it be
  const Placement before = host.placement();
  Placement grown = before;
  grown.w = std::max(grown.w, static_cast<std::int32_t>(std::ceil(dialog.wholeWidth())));
  grown.h = std::max(grown.h, static_cast<std::int32_t>(std::ceil(dialog.wholeHeight())));
  // Grown about its middle, so that it stays where the DJ looks.
  grown.x -= (grown.w - before.w) / 2;
  grown.y -= (grown.h - before.h) / 2;
  grown = fitToDisplay(grown);
  if (grown == before) return;
  dialogWindowBefore = before;
  dialogWindowGrown = grown;
  host.setPlacement(grown);
  // Over the windows it now reaches into.
  SDL_RaiseWindow(host.window.get());
}

void SdlApp::openDevicesDialog() {
  if (dialogOpen() || dialogHost() == nullptr || settingsFile.empty()) return;
  const Settings settings = readSettingsFile(settingsFile);
  std::vector<std::string> ports;
  std::vector<std::string> mappings;
  std::vector<std::string> portMappings;
  if (controllers) {
    ports = controllers->inputPorts();
    mappings = controllers->mappingNames();
    for (const std::string& port : ports) portMappings.push_back(controllers->mappingFor(port));
  }
  std::string notice = std::move(devicesNotice);
  devicesNotice.clear();
  showDialog(devicesDialog, std::make_unique<DevicesDialog>(
                                translator, settings, core.sampleRate(),
                                core::runtime::outputDeviceNames(), std::move(ports),
                                std::move(mappings), std::move(portMappings), std::move(notice)));
}

void SdlApp::openSoundDialog() {
  if (dialogOpen() || dialogHost() == nullptr || settingsFile.empty()) return;
  showDialog(soundDialog, std::make_unique<SoundDialog>(translator, readSettingsFile(settingsFile),
                                                        core::runtime::keylockEngines()));
}

void SdlApp::openLanguageDialog() {
  if (dialogOpen() || dialogHost() == nullptr) return;
  showDialog(languageDialog, std::make_unique<LanguageDialog>(translator, translator.language()));
}

void SdlApp::importMixxxMapping(const std::filesystem::path& path) {
  if (!controllers) return;
  const auto imported = controllers->importMixxx(path);
  if (imported) {
    const auto leftOut = static_cast<std::int64_t>(imported->scriptBound + imported->unsupported);
    devicesNotice =
        translator.tr("dialog.devices.imported",
                      {textArg("name", imported->name),
                       numberArg("count", static_cast<std::int64_t>(imported->converted)),
                       numberArg("number", leftOut)});
    // The new mapping is matched against the connected ports at once.
    logProblems(controllers->reconnect(readSettingsFile(settingsFile).controllers));
  } else {
    devicesNotice =
        translator.tr("dialog.devices.import_failed", {textArg("error", imported.error())});
  }
  openDevicesDialog();
}

void SdlApp::requestQuit() {
  if (!anyDeckPlaying()) {
    quitRequested = true;
    return;
  }
  if (dialogOpen() || dialogHost() == nullptr) return;
  showDialog(confirmDialog,
             std::make_unique<ConfirmDialog>(translator, "menu.file.quit", "dialog.quit.playing",
                                             "menu.file.quit"));
}

void SdlApp::setTheme(bool daylight) {
  setDaylight(daylight);
  // Through the safe rewrite: a settings file that cannot be read is left as it is, never
  // replaced by defaults with only the colours right. The theme stays switched either way.
  const auto written = updateSettingsFile(
      settingsFile, [daylight](Settings& settings) { settings.daylight = daylight; });
  if (!written) logProblem(written.error());
}

}  // namespace zel::player_ui::sdl
