#pragma once

// Where the program finds its files. The data folder is SDL's per-user preference folder of the
// application "zel" ($XDG_DATA_HOME/zel/, else ~/.local/share/zel/); SDL creates it when asked
// for it, so start-up asks only once it knows that it will run (never for --version or a bad
// command line), and asks only once: every file of the run is found in the folder it was given.
// The program folder is the executable's folder, which holds the shipped "fonts" and "mappings".

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {

// The data folder, created when missing; SDL's error text when there is none (neither
// XDG_DATA_HOME nor HOME set, or the folder cannot be made).
std::expected<std::filesystem::path, std::string> dataFolder();

// The executable's folder; none when SDL cannot tell.
std::optional<std::filesystem::path> programFolder();

// The mapping folders in search order: the program folder's "mappings", then the data folder's
// "mappings", each only when its folder is known. The controller hub writes imported mappings
// into the last one.
std::vector<std::filesystem::path> mappingFolders(
    const std::optional<std::filesystem::path>& programFolder,
    const std::optional<std::filesystem::path>& dataFolder);

// The same for the program folder SDL gives now and the given data folder, or the reason there
// is none.
std::vector<std::filesystem::path> mappingFolders(
    const std::expected<std::filesystem::path, std::string>& dataFolder);

// A file or folder in the given data folder: "settings", "layout", "library.db"; an empty path
// without a data folder.
std::filesystem::path dataFile(const std::expected<std::filesystem::path, std::string>& dataFolder,
                               const char* name);

}  // namespace zel::player_ui::sdl
