#pragma once

// The program that shows file dialogs: zenity, or kdialog where zenity is missing, found on the
// search path, and the argument vector that asks it for one request. The vector is given to the
// program as it is, never through a shell, so names with blanks, quotes or dashes stay names.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player_ui/sdl/toolkit/dialogs/file_dialog_request.h"

namespace zel::player_ui::sdl {

enum class DialogProgramKind : std::uint8_t {
  zenity = 0,
  kdialog = 1,
};

struct DialogProgram {
  DialogProgramKind kind = DialogProgramKind::zenity;
  std::filesystem::path path;  // the executable file
};

// searchPath: a PATH value, folders separated by ":" (an empty entry is the current folder, as
// for the shell). zenity in any folder wins over kdialog in any folder; within a kind the first
// folder wins. Only executable regular files count.
std::optional<DialogProgram> findDialogProgram(std::string_view searchPath);

// The full argument vector, the program's name first.
std::vector<std::string> dialogArguments(DialogProgramKind kind, const FileDialogRequest& request);

}  // namespace zel::player_ui::sdl
