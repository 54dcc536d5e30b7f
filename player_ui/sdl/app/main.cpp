// The process entry: the arguments without the program's name go to start-up, which runs the
// application object as its user interface.

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "player_ui/sdl/app/open_application.h"
#include "player_ui/sdl/app/program.h"

namespace {

using zel::player_ui::sdl::ProgramParts;

// Builds the application object on what start-up made, runs its main loop until the user quits,
// and destroys it again before start-up takes down the library and the core.
std::expected<void, std::string> runApplication(ProgramParts& parts) {
  auto app = zel::player_ui::sdl::openApplication(parts);
  if (!app) return std::unexpected(app.error());
  (*app)->run();
  return {};
}

// Only with a display to show it on: without one SDL tries one way after another, and each adds
// its own complaint to the error stream, which has said it already.
void showFailureBox(const std::string& text) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  (void)SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "zel", text.c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int code = zel::player_ui::sdl::runProgram(arguments, std::cout, std::cerr, runApplication,
                                                   showFailureBox);
  // Last, once the audio core has closed its device: what SDL still holds goes now.
  SDL_Quit();
  return code;
}
