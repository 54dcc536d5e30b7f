/*
 * Opens the library and brings its folders up to date; only a missing data folder or a failed open
 * leaves the caller without one.
 */
#include "player_ui/sdl/app/open_library.h"

#include "core/library/library_service.h"

namespace zel::player_ui::sdl {

namespace {

// Prints the reason before moving it into the result, as the moved string could no longer be
// relied on.
OpenedLibrary failed(std::string reason, std::ostream& errors) {
  errors << "zel: " << reason << '\n';
  return {nullptr, std::move(reason)};
}

}  // namespace

OpenedLibrary openLibrary(const std::expected<std::filesystem::path, std::string>& dataFolder,
                          std::span<const std::filesystem::path> addFolders, std::ostream& errors) {
  if (!dataFolder) return failed("no data folder for the library: " + dataFolder.error(), errors);
  auto opened = core::library::LibraryService::open(*dataFolder / "library.db");
  if (!opened) return failed(std::move(opened.error()), errors);
  std::unique_ptr<core::api::Library> library = std::move(*opened);
  for (const std::filesystem::path& folder : addFolders) {
    // A folder that cannot be added is only printed: the others still follow and the failure text
    // stays empty.
    if (auto added = library->addFolder(folder); !added) errors << "zel: " << added.error() << '\n';
  }
  // Comes after the additions so that the scan covers the new folders too.
  library->rescan();
  return {std::move(library), ""};
}

}  // namespace zel::player_ui::sdl
