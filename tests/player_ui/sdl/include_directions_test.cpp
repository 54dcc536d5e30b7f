// The interface's folders stand on each other in one direction: the toolkit knows nothing of the
// program above it (no DJ shortcuts in the widget set), the windows and input events know nothing
// of the layout file, the views or the application, and the layout file and the settings know
// nothing of the screens that use them. Inside the toolkit, the drawing surface, its geometry and
// colours stand below the fonts and the logo, and the SDL canvas that draws with both stands above
// them. An include running back up fails here with the file and the line that wrote it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

const std::filesystem::path interfaceFolder =
    std::filesystem::path(ZEL_SOURCE_DIR) / "player_ui" / "sdl";

// The interface folder an include line names, e.g. "toolkit/draw" for
// #include "player_ui/sdl/toolkit/draw/canvas.h" ("" for a file loose in player_ui/sdl/); none
// for any other line.
std::optional<std::string> includedFolder(const std::string& line) {
  const std::string prefix = "#include \"player_ui/sdl/";
  if (!line.starts_with(prefix)) return std::nullopt;
  const std::size_t end = line.find('"', prefix.size());
  const std::string path = line.substr(prefix.size(), end - prefix.size());
  const std::size_t lastSlash = path.rfind('/');
  return lastSlash == std::string::npos ? std::string{} : path.substr(0, lastSlash);
}

// Whether the folder is one of those allowed or lies inside one of them.
bool isAllowed(const std::string& folder, const std::set<std::string>& allowed) {
  for (const std::string& a : allowed)
    if (folder == a || folder.starts_with(a + "/")) return true;
  return false;
}

// Every include of another interface folder than those allowed, as "file:line: text".
std::vector<std::string> includesOutside(const std::string& folder,
                                         const std::set<std::string>& allowed) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(interfaceFolder / folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::optional<std::string> included = includedFolder(line);
      if (!included || isAllowed(*included, allowed)) continue;
      found.push_back(std::filesystem::relative(entry.path(), interfaceFolder).string() + ":" +
                      std::to_string(number) + ": " + line);
    }
  }
  return found;
}

TEST(IncludeDirections, NoFolderIncludesOneAboveIt) {
  struct Rule {
    std::string folder;
    std::set<std::string> mayInclude;
  };
  const std::vector<Rule> rules = {
      {"toolkit", {"toolkit"}},
      {"input", {"input", "toolkit"}},
      {"windows", {"windows", "input", "toolkit"}},
      {"layout", {"layout", "windows", "input", "toolkit"}},
      {"settings", {"settings", "toolkit"}},
      {"toolkit/draw", {"toolkit/draw"}},
      {"toolkit/text", {"toolkit/text", "toolkit/draw"}},
      {"toolkit/logo", {"toolkit/logo", "toolkit/draw"}},
      {"toolkit/render", {"toolkit/render", "toolkit/draw", "toolkit/text", "toolkit/logo"}},
  };
  ASSERT_TRUE(std::filesystem::is_directory(interfaceFolder)) << interfaceFolder;
  for (const Rule& rule : rules)
    EXPECT_EQ(includesOutside(rule.folder, rule.mayInclude), std::vector<std::string>{})
        << rule.folder << "/ includes a folder above it";
}

}  // namespace
}  // namespace zel::player_ui::sdl
