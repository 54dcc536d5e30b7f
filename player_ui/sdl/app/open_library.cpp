/*
 * Opens the library database and brings its folders up to date, reporting problems as text instead
 * of failing start-up.
 */
#include "player_ui/sdl/app/open_library.h"

#include "core/library/library_service.h"

namespace zel::player_ui::sdl {

std::unique_ptr<core::api::Library> openLibrary(
    const std::expected<std::filesystem::path, std::string>& dataFolder,
    std::span<const std::filesystem::path> addFolders, std::ostream& errors) {
  if (!dataFolder) {
    errors << "zel: no data folder for the library: " << dataFolder.error() << '\n';
    // The null goes on into ProgramParts, so users of the library test the pointer first.
    return nullptr;
  }
  auto opened = core::library::LibraryService::open(*dataFolder / "library.db");
  if (!opened) {
    errors << "zel: " << opened.error() << '\n';
    return nullptr;
  }
  std::unique_ptr<core::api::Library> library = std::move(*opened);
  for (const std::filesystem::path& folder : addFolders) {
    // A folder that cannot be added is reported and the rest still get their turn.
    if (auto added = library->addFolder(folder); !added) errors << "zel: " << added.error() << '\n';
  }
  library->rescan();
  return library;
}

}  // namespace zel::player_ui::sdl
