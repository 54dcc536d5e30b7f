/*
 * Checks that dialogLocationUtf8 ends a start folder with a separator, which marks it as a folder
 * and not a file name, without doubling one that is there or turning an empty path into the root.
 */
#include "player_ui/sdl/toolkit/dialogs/file_dialog_request.h"

#include <gtest/gtest.h>

namespace zel::player_ui::sdl {
namespace {

TEST(DialogLocation, AFolderEndsWithOneSeparator) {
  struct Case {
    std::filesystem::path folder;
    std::string location;
  };
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"/home/dj/.local/share/zel/layouts", "/home/dj/.local/share/zel/layouts/"},
           {"/home/dj/layouts/", "/home/dj/layouts/"},
           {"/", "/"},
           {"relative/folder", "relative/folder/"},
           {"/music/caf\xe9", "/music/caf\xe9/"},  // bytes that are not UTF-8 stay as they are
       })
    EXPECT_EQ(dialogLocationUtf8(c.folder), c.location) << c.folder;
}

}  // namespace
}  // namespace zel::player_ui::sdl
