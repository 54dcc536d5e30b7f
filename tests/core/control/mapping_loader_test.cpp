/*
 * Runs loadMappings on real folders in a temporary directory and checks which entries it picks, in
 * what order, and how it reports those that fail. The device name written into each small file
 * tells the files apart, so comparing the list of names checks both selection and order.
 */
#include "core/control/mapping_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zel::core::control {
namespace {

void writeMapping(const std::filesystem::path& path, const std::string& name) {
  std::ofstream(path) << "[device]\nname = \"" << name << "\"\nmatch = [\"" << name << "\"]\n";
}

std::vector<std::string> names(const std::vector<Mapping>& mappings) {
  std::vector<std::string> result;
  for (const Mapping& m : mappings) result.push_back(m.name);
  return result;
}

TEST(MappingLoader, LoadsTheTomlFilesOfEachFolderInPathOrderAndReportsFailuresApart) {
  test::TempDir dir;
  const auto first = dir.file("program");
  const auto second = dir.file("data");
  std::filesystem::create_directories(first / "sub");
  std::filesystem::create_directories(second);

  writeMapping(first / "b.toml", "b");
  writeMapping(first / "a.toml", "a");
  writeMapping(first / "A.TOML", "capitals");        // the extension compares exactly
  writeMapping(first / "c.toml.bak", "backup");      // ".bak" is its extension
  writeMapping(first / "notes.txt", "text");
  writeMapping(first / "sub" / "deep.toml", "deep");  // sub-folders are not entered
  std::filesystem::create_directory(first / "folder.toml");
  std::ofstream(first / "broken.toml") << "[device\n";
  std::ofstream(first / "bad.toml") << "[device]\nname = \"bad\"\n";
  // The target has no .toml extension: the link's own name is what counts, and the mapping keeps
  // the link's path.
  writeMapping(dir.file("elsewhere"), "linked");
  std::filesystem::create_symlink(dir.file("elsewhere"), first / "link.toml");
  std::filesystem::create_symlink(dir.file("nowhere"), first / "dangling.toml");
  writeMapping(second / "a.toml", "a");  // the same name again: both load
  writeMapping(second / "z.toml", "z");

  // Not empty at the start, to show that loadMappings appends to the list.
  std::vector<std::string> problems = {"earlier problem"};
  // The missing folder and the plain file given as a folder add neither mappings nor problems.
  const auto mappings =
      loadMappings({first, dir.file("missing"), dir.file("elsewhere"), second}, problems);

  EXPECT_EQ(names(mappings), (std::vector<std::string>{"a", "b", "linked", "a", "z"}));
  EXPECT_EQ(mappings[0].path, first / "a.toml");
  EXPECT_EQ(mappings[2].path, first / "link.toml");
  EXPECT_EQ(mappings[3].path, second / "a.toml");
  // The earlier problem plus bad.toml and broken.toml. The dangling link and folder.toml are
  // passed over without a report.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "earlier problem");
  EXPECT_EQ(problems[1], (first / "bad.toml").string() +
                             ": line 1: [device] needs a name and match = [\"part of the port "
                             "name\"]");
  EXPECT_EQ(problems[2].substr(0, (first / "broken.toml").string().size() + 10),
            (first / "broken.toml").string() + ": line 1: ");
}

TEST(MappingLoader, NoFoldersOrEmptyFoldersGiveNothing) {
  test::TempDir dir;
  std::vector<std::string> problems;
  EXPECT_TRUE(loadMappings({}, problems).empty());
  EXPECT_TRUE(loadMappings({dir.path(), dir.file("missing")}, problems).empty());
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace zel::core::control
