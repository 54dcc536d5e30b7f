#pragma once

// The program's command line: zel [--version] [--headphones] [--add-folder <folder>]...
// [<audio file>].

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::player_ui::sdl {

struct CommandLine {
  bool version = false;
  bool headphones = false;
  std::vector<std::filesystem::path> addFolders;  // in command-line order, repetitions kept
  std::optional<std::filesystem::path> audioFile;

  bool operator==(const CommandLine&) const = default;
};

// The arguments without the program's name. Options may come in any order and any number of
// times; --version does not end the parse, so a later bad argument still fails it.
std::expected<CommandLine, std::string> parseCommandLine(std::span<const std::string> arguments);

// The five lines printed on the error stream after a parse error.
std::string_view usageText();

}  // namespace zel::player_ui::sdl
