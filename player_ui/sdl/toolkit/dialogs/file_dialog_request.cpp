#include "player_ui/sdl/toolkit/dialogs/file_dialog_request.h"

namespace zel::player_ui::sdl {

std::string dialogLocationUtf8(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  // Appending an empty element adds the separator exactly once, also to "a/".
  return (folder / "").native();
}

}  // namespace zel::player_ui::sdl
