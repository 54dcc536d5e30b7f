#pragma once

// The program from its command line to its exit code: start-up builds, in a fixed order, what
// outlives the user interface (the settings, the controller hub, the audio core with its first
// deck, the library), hands it to the user interface, and after the user has quit takes it down
// again in a fixed order. Messages are single lines "zel: ..." on the error stream; the answer to
// --version is the only output on the standard stream. Main thread only.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "core/api/controllers.h"
#include "core/api/core.h"
#include "core/api/deck_id.h"
#include "core/api/library.h"
#include "player_ui/sdl/toolkit/translations/language.h"

namespace zel::player_ui::sdl {

// What start-up hands to the user interface.
struct ProgramParts {
  core::api::Core& core;
  core::api::DeckId firstDeck = core::api::DeckId::none;
  core::api::Library* library = nullptr;  // none without a data folder or a database
  std::string libraryFailure;             // why there is no library, for the user to read
  Language language = Language::english;
  std::function<void(Language)> languageChanged;  // stores a language chosen in the dialog
  std::filesystem::path settingsFile;             // empty without a data folder
  std::filesystem::path layoutFile;               // empty without a data folder
  std::unique_ptr<core::api::Controllers> controllers;  // for the user interface to take over
  std::optional<std::filesystem::path> firstDeckFile;   // absolute; the command line's file
};

// Builds the user interface on the parts, runs it until the user quits and destroys it; the
// error text when it cannot be built.
using UserInterface = std::function<std::expected<void, std::string>(ProgramParts&)>;

// Shows a failure that ends the program to a user who may not see the error stream (a message
// box), and returns once it was closed; without a display it shows nothing.
using FailureBox = std::function<void(const std::string& text)>;

// The arguments come without the program's name. Exit codes: 0 after --version and after the
// user quit, 1 when the audio, the command line's file or the user interface fails, 2 for a bad
// command line (the error and then the usage text on the error stream). An audio output that
// cannot be opened or started is also shown in the failure box, in the user's language, before
// the program ends.
int runProgram(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors,
               const UserInterface& userInterface, const FailureBox& failureBox);

}  // namespace zel::player_ui::sdl
