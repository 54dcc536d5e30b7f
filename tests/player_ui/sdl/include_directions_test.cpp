// The interface's folders stand on each other in one direction: the toolkit knows nothing of the
// program above it (no DJ shortcuts in the widget set), the windows and input events know nothing
// of the layout file, the views or the application, and the layout file and the settings know
// nothing of the screens that use them. An include running back up fails here with the file and
// the line that wrote it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace zel::player_ui::sdl {
namespace {

const std::filesystem::path interfaceFolder =
    std::filesystem::path(ZEL_SOURCE_DIR) / "player_ui" / "sdl";

// The interface folder an include line names, e.g. "input" for
// #include "player_ui/sdl/input/key_input.h"; empty for any other line.
std::string includedFolder(const std::string& line) {
  const std::string prefix = "#include \"player_ui/sdl/";
  if (!line.starts_with(prefix)) return {};
  const std::string rest = line.substr(prefix.size());
  return rest.substr(0, rest.find_first_of("/\""));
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
      const std::string included = includedFolder(line);
      if (included.empty() || allowed.contains(included)) continue;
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
  };
  ASSERT_TRUE(std::filesystem::is_directory(interfaceFolder)) << interfaceFolder;
  for (const Rule& rule : rules)
    EXPECT_EQ(includesOutside(rule.folder, rule.mayInclude), std::vector<std::string>{})
        << rule.folder << "/ includes a folder above it";
}

}  // namespace
}  // namespace zel::player_ui::sdl
