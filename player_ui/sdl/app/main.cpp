// The process entry: the arguments without the program's name go to start-up, which runs the
// application object as its user interface.

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "player_ui/sdl/app/program.h"
#include "player_ui/sdl/app/sdl_app.h"

namespace {

using zel::player_ui::sdl::ProgramParts;
using zel::player_ui::sdl::SdlApp;

// Builds the application object on what start-up made, runs its main loop until the user quits,
// and destroys it again before start-up takes down the library and the core.
std::expected<void, std::string> runApplication(ProgramParts& parts) {
  auto app = SdlApp::create(parts.core, parts.firstDeck, parts.library, parts.language,
                            parts.languageChanged, parts.layoutFile);
  if (!app) return std::unexpected(app.error());
  (*app)->setSettingsFile(parts.settingsFile);
  (*app)->setControllers(std::move(parts.controllers));
  if (parts.firstDeckFile)
    (*app)->setFirstDeckFile(*parts.firstDeckFile, parts.firstDeckFile->filename().string());
  (*app)->run();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int code = zel::player_ui::sdl::runProgram(arguments, std::cout, std::cerr, runApplication);
  // Last, once the audio core has closed its device: what SDL still holds goes now.
  SDL_Quit();
  return code;
}
