#pragma once

// Start-up's library: the service on "library.db" in the data folder, the folders of
// --add-folder added, and a scan of every library folder queued, so that every start picks up
// what changed on disk meanwhile. Problems are printed on the error stream as "zel: ..." and
// leave the program running, without a library when it cannot be opened; the reason is kept for
// the user interface to show, since a user who started the program from the desktop never sees
// the error stream.

#include <expected>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "core/api/library.h"

namespace zel::player_ui::sdl {

struct OpenedLibrary {
  std::unique_ptr<core::api::Library> library;  // none when it cannot be opened
  std::string failure;                          // why there is none; empty with a library
};

// With the given data folder, or the reason there is none.
OpenedLibrary openLibrary(
    const std::expected<std::filesystem::path, std::string>& dataFolder,
    std::span<const std::filesystem::path> addFolders, std::ostream& errors);

}  // namespace zel::player_ui::sdl
