/*
 * Creates the application object from start-up's parts, then hands it the ones its creation does
 * not take.
 */
#include "player_ui/sdl/app/open_application.h"

#include <utility>

namespace zel::player_ui::sdl {

std::expected<std::unique_ptr<SdlApp>, std::string> openApplication(ProgramParts& parts) {
  auto app = SdlApp::create(parts.core, parts.firstDeck, parts.library, parts.language,
                            parts.languageChanged, parts.layoutFile);
  // Returns before the controllers are moved, so after a failure the parts still own them.
  if (!app) return app;
  (*app)->setSettingsFile(parts.settingsFile);
  (*app)->setControllers(std::move(parts.controllers));
  // An empty text means there is no failure to show.
  if (!parts.libraryFailure.empty()) (*app)->showLibraryFailure(parts.libraryFailure);
  if (parts.firstDeckFile)
    (*app)->setFirstDeckFile(*parts.firstDeckFile, parts.firstDeckFile->filename().string());
  return app;
}

}  // namespace zel::player_ui::sdl
