/*
 * Turns the two paths SDL reports into filesystem paths, and builds from them the mapping search
 * list and the paths of single data files. The functions that take a data folder work from that
 * result and do not ask SDL for it again.
 */
#include "player_ui/sdl/app/program_folders.h"

#include <SDL.h>

namespace zel::player_ui::sdl {
namespace {

// SDL's paths are owned by the caller and released with SDL_free.
std::optional<std::filesystem::path> takeSdlPath(char* text) {
  if (text == nullptr) return std::nullopt;
  // The path keeps its own copy, so SDL's text can be freed before returning.
  std::filesystem::path path(text);
  SDL_free(text);
  return path;
}

}  // namespace

std::expected<std::filesystem::path, std::string> dataFolder() {
  if (auto folder = takeSdlPath(SDL_GetPrefPath("", "zel"))) return *folder;
  // Copied at once, because a later SDL call may replace the error text.
  return std::unexpected(std::string(SDL_GetError()));
}

std::optional<std::filesystem::path> programFolder() { return takeSdlPath(SDL_GetBasePath()); }

std::vector<std::filesystem::path> mappingFolders(
    const std::optional<std::filesystem::path>& programFolder,
    const std::optional<std::filesystem::path>& dataFolder) {
  std::vector<std::filesystem::path> folders;
  if (programFolder) folders.push_back(*programFolder / "mappings");
  if (dataFolder) folders.push_back(*dataFolder / "mappings");
  return folders;
}

std::vector<std::filesystem::path> mappingFolders(
    const std::expected<std::filesystem::path, std::string>& dataFolder) {
  // The reason for a missing data folder is dropped here; the list then holds at most the program
  // folder's entry.
  return mappingFolders(programFolder(),
                        dataFolder ? std::optional(*dataFolder) : std::nullopt);
}

std::filesystem::path dataFile(const std::expected<std::filesystem::path, std::string>& dataFolder,
                               const char* name) {
  return dataFolder ? *dataFolder / name : std::filesystem::path();
}

}  // namespace zel::player_ui::sdl
