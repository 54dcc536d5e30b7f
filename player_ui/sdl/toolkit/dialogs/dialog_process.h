#pragma once

// One run of a dialog program as a child process: started with an argument vector (never a
// shell), its standard output read as the answer, its exit status judged. Blocks its caller, so
// it runs on a thread of its own, never on the UI thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {

struct DialogOutcome {
  // The chosen path, as the bytes the program printed without their final newline; none for a
  // cancel, a failure or a dialog that was ended.
  std::optional<std::filesystem::path> path;
  // What went wrong, one line for the log; empty for a choice, a cancel or an ended dialog.
  std::string failure;
};

// Exit status 0 with output is a choice, 1 a cancel, anything else a failure. A byte becoming
// readable on endFd ends the dialog: its process group is sent SIGTERM, then SIGKILL when it is
// still there a second later, and the child is reaped before this returns.
DialogOutcome runDialogProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments, int endFd);

}  // namespace zel::player_ui::sdl
