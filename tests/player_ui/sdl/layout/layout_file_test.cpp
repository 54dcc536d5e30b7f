/*
 * Tests saving and reading a layout through the file system, while the grammar of the text has its
 * own tests. Each test gets a fresh temporary folder and a path in it that does not exist until
 * the test creates something there. Errors are compared whole, with the path and the system's
 * reason. After saves, failed ones included, the folder listing shows whether stray files were
 * left beside the layout.
 */
#include "player_ui/sdl/layout/layout_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/player_ui/sdl/layout/layout_samples.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

namespace fs = std::filesystem;
using test::fullLayout;
using test::fullText;
using zel::test::folderEntries;
using zel::test::readFileText;
using zel::test::writeFileText;

// Builds the expected error texts from the same path that the tests pass in. They differ from
// those of readLayout, which name no path.
class LayoutFile : public ::testing::Test {
 protected:
  // Must be declared before path, whose initializer calls it.
  zel::test::TempDir dir;
  fs::path path = dir.file("layout");

  std::string readError(std::string_view why) const {
    return "cannot read the layout from " + path.string() + ": " + std::string(why);
  }
  std::string writeError(std::string_view why) const {
    return "cannot write the layout to " + path.string() + ": " + std::string(why);
  }
};

TEST_F(LayoutFile, SavesAndReadsBack) {
  ASSERT_TRUE(saveLayoutFile(path, fullLayout()).has_value());
  EXPECT_EQ(readFileText(path), fullText());  // line feeds only
  EXPECT_EQ(readLayoutFile(path), fullLayout());

  // Any rest of the first text would show up in the comparison below.
  ASSERT_TRUE(saveLayoutFile(path, test::exampleLayout()).has_value());  // replaces it whole
  EXPECT_EQ(readFileText(path), test::exampleText());
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"layout"});
}

// As editors on other systems leave them: CR LF line ends, a UTF-8 byte-order mark, or both.
TEST_F(LayoutFile, ReadsAFileWrittenElsewhere) {
  const std::string byteOrderMark = "\xEF\xBB\xBF";
  for (const std::string& text : {test::joinLines(test::fullLines, "\r\n"),
                                  byteOrderMark + test::joinLines(test::fullLines),
                                  byteOrderMark + test::joinLines(test::fullLines, "\r\n")}) {
    writeFileText(path, text);
    EXPECT_EQ(readLayoutFile(path), fullLayout()) << text.substr(0, 16);
  }
  // A mark alone is an empty file.
  writeFileText(path, byteOrderMark);
  // The mark is three bytes long, yet the error is the one for a file of zero bytes.
  EXPECT_EQ(readLayoutFile(path), std::unexpected(readError("the file is empty")));
}

TEST_F(LayoutFile, WhatCannotBeReadIsRejectedWithItsReason) {
  // Has to come first, while nothing exists at the path.
  EXPECT_EQ(readLayoutFile(path), std::unexpected(readError("No such file or directory")));
  EXPECT_EQ(
      readLayoutFile(dir.file("gone") / "layout"),
      std::unexpected("cannot read the layout from " + (dir.file("gone") / "layout").string() +
                      ": No such file or directory"));

  writeFileText(path, "zel-layout 2\nmode separate\n");
  // The mode line is there, so the first missing kind is reported. A fault in the text gets the
  // path in its message as well.
  EXPECT_EQ(readLayoutFile(path), std::unexpected(readError("no \"player\" line")));

  writeFileText(path, "");
  EXPECT_EQ(readLayoutFile(path), std::unexpected(readError("the file is empty")));

  fs::remove(path);
  fs::create_directory(path);
  EXPECT_EQ(readLayoutFile(path), std::unexpected(readError("Is a directory")));

  fs::remove(path);
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that just
  // opened the path would hang the test.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // must not wait for a writer
  EXPECT_EQ(readLayoutFile(path), std::unexpected(readError("not a regular file")));
}

TEST_F(LayoutFile, ReadsAtMostOneMebibyte) {
  // Spaces are empty words: a file padded to the limit is still a layout, one byte more is not.
  std::string text = fullText();
  // Adds up to the limit exactly: the text, then limit - size - 1 spaces, then one line feed.
  text += std::string(maxLayoutFileBytes - text.size() - 1, ' ') + "\n";
  ASSERT_EQ(text.size(), maxLayoutFileBytes);
  writeFileText(path, text);
  EXPECT_EQ(readLayoutFile(path), fullLayout());

  writeFileText(path, text + " ");
  EXPECT_EQ(readLayoutFile(path),
            std::unexpected(readError("the file is larger than 1048576 bytes")));
}

TEST_F(LayoutFile, AFailedSaveLeavesTheOldFile) {
  writeFileText(path, fullText());
  // Starts out as a success, so the check below can only pass if the save really ran and failed.
  std::expected<void, std::string> saved;
  {
    // Lives only in this block, so the checks and the test's own output come after it.
    zel::test::FileSizeLimit limit(20);
    if (!limit.active()) GTEST_SKIP() << "cannot limit the file size here";
    saved = saveLayoutFile(path, test::exampleLayout());
  }
  EXPECT_EQ(saved, std::unexpected(writeError("File too large")));
  // The old text must survive whole, so a save cannot start by emptying the existing file.
  EXPECT_EQ(readFileText(path), fullText());
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"layout"});
}

TEST_F(LayoutFile, SavingIntoAMissingFolderOrOverAFolderFails) {
  const fs::path inMissing = dir.file("gone") / "layout";
  EXPECT_EQ(saveLayoutFile(inMissing, fullLayout()),
            std::unexpected("cannot write the layout to " + inMissing.string() +
                            ": No such file or directory"));
  fs::create_directory(path);
  // Gives the folder some content, so that a save that cleared the way for its file would be
  // noticed.
  writeFileText(path / "inside", "keep me");
  const auto saved = saveLayoutFile(path, fullLayout());
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), writeError("Is a directory"));
  EXPECT_EQ(readFileText(path / "inside"), "keep me");
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"layout"});
}

TEST_F(LayoutFile, ALinkedFileStaysALinkAndKeepsItsPermissions) {
  const fs::path real = dir.file("my.zellayout");
  writeFileText(real, test::exampleText());
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  // The target is relative and resolves against the link's own folder, so it names the file
  // created above.
  fs::create_symlink("my.zellayout", path);
  ASSERT_TRUE(saveLayoutFile(path, fullLayout()).has_value());
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(readFileText(real), fullText());
  // status follows the link while is_symlink looks at the link itself. A newly created file put in
  // place of the old one would have permissions from the umask, such as 0644, and fail here.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace zel::player_ui::sdl
