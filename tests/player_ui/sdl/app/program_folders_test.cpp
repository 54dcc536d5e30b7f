/*
 * Checks where the program looks for mappings and keeps its own files. mappingFolders is fed fixed
 * paths in a table, while dataFolder reads the real environment, which the tests point into a
 * temporary directory. dataFile and mappingFolders then take the result of dataFolder, whether it
 * holds a folder or an error.
 */
#include "player_ui/sdl/app/program_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using Paths = std::vector<std::filesystem::path>;

// The order matters as well as the content: the program's folder comes first, and a folder that is
// absent leaves no empty entry behind.
TEST(ProgramFoldersTest, MappingFoldersAreTheProgramsThenTheDataFolders) {
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> program, data;
    Paths expected;
  };
  const std::vector<Case> cases = {
      {"both", "/opt/zel/", "/home/dj/.local/share/zel/",
       {"/opt/zel/mappings", "/home/dj/.local/share/zel/mappings"}},
      {"no data folder: imports go beside the program", "/opt/zel/", std::nullopt,
       {"/opt/zel/mappings"}},
      {"no program folder", std::nullopt, "/data/zel/", {"/data/zel/mappings"}},
      {"neither", std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mappingFolders(c.program, c.data), c.expected);
  }
}

TEST(ProgramFoldersTest, TheDataFolderIsZelInXdgDataHomeAndIsCreated) {
  test::TempDir home;
  test::ScopedEnvironment environment;
  // Set before dataFolder is called, so the folder is made in the temporary directory and not in
  // the user's home.
  environment.set("XDG_DATA_HOME", home.path().string());

  const auto folder = dataFolder();
  ASSERT_TRUE(folder.has_value()) << folder.error();
  // lexically_normal keeps a trailing separator, so the folder must end in one to be equal.
  EXPECT_EQ(std::filesystem::path(*folder).lexically_normal(), (home.path() / "zel/").lexically_normal());
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / "zel"));
  EXPECT_EQ(dataFile(folder, "settings"), home.path() / "zel" / "settings");
  // Only the last entry is compared, as the one before it depends on where the test program lies.
  EXPECT_EQ(mappingFolders(folder).back(), home.path() / "zel" / "mappings");
}

TEST(ProgramFoldersTest, WithoutADataFolderTheFilesHaveEmptyPaths) {
  // A file where the folder should be: no folder can be made under it, not even by root.
  test::TempDir home;
  test::writeFileText(home.file("file"), "");
  test::ScopedEnvironment environment;
  environment.set("XDG_DATA_HOME", home.file("file").string());

  const auto folder = dataFolder();
  ASSERT_FALSE(folder.has_value());
  EXPECT_NE(folder.error().find("Couldn't create directory"), std::string::npos) << folder.error();
  // An empty path is how callers learn that there is no file to read or write.
  EXPECT_EQ(dataFile(folder, "layout"), std::filesystem::path());
  EXPECT_EQ(mappingFolders(folder).size(), 1u) << "only the program's own mappings";
}

TEST(ProgramFoldersTest, TheProgramFolderIsTheExecutablesFolder) {
  const auto folder = programFolder();
  ASSERT_TRUE(folder.has_value());
  // equivalent compares the directories themselves, so a trailing slash or another spelling of the
  // path makes no difference.
  EXPECT_TRUE(std::filesystem::equivalent(*folder,
                                          std::filesystem::read_symlink("/proc/self/exe").parent_path()));
}

}  // namespace
}  // namespace zel::player_ui::sdl
