#pragma once

// The user interface on what start-up made: the application object with the settings file, the
// controller hub and the command line's file handed over. Main thread only.

#include <expected>
#include <memory>
#include <string>

#include "player_ui/sdl/app/program.h"
#include "player_ui/sdl/app/sdl_app.h"

namespace zel::player_ui::sdl {

// Takes the hub out of the parts; the error is create's.
std::expected<std::unique_ptr<SdlApp>, std::string> openApplication(ProgramParts& parts);

}  // namespace zel::player_ui::sdl
