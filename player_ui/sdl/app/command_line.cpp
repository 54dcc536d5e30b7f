/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, stopping with
 * an error text at the first argument it cannot accept. Nothing is printed or opened here, and the
 * program's own name must not be among the arguments.
 */
#include "player_ui/sdl/app/command_line.h"

namespace zel::player_ui::sdl {

std::expected<CommandLine, std::string> parseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--version") {
      line.version = true;
      continue;
    }
    if (argument == "--headphones") {
      line.headphones = true;
      continue;
    }
    if (argument == "--add-folder") {
      // The next argument is the folder, whatever it looks like: a folder may be named "--x".
      if (i + 1 == arguments.size()) return std::unexpected("--add-folder needs a folder");
      // The increment consumes the folder, so "--add-folder --version" adds a folder and leaves
      // version false. Repeated options add up in order.
      line.addFolders.emplace_back(arguments[++i]);
      continue;
    }
    // A bare "--" is refused here as well.
    if (argument.size() >= 2 && argument.starts_with("--"))
      return std::unexpected("unknown option " + argument);
    // "-" and arguments with one dash are file names.
    if (line.audioFile) return std::unexpected("more than one audio file: " + argument);
    // Even an empty argument sets the optional, so a second file is still refused.
    line.audioFile = std::filesystem::path(argument);
  }
  return line;
}

std::string_view usageText() {
  return "usage: zel [--version] [--headphones] [--add-folder <folder>]... [<audio file>]\n"
         "  --version             print the version and stop\n"
         "  --headphones          master on output channels 1/2, headphones on 3/4\n"
         "                        (needs a 4-channel audio device)\n"
         "  --add-folder <folder> add a music folder to the library and scan it\n";
}

}  // namespace zel::player_ui::sdl
