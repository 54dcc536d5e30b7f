// The one reader and the one rewrite of small files, on real files in a temporary folder: what
// is read and refused, and that a rewrite which fails leaves the old file as it was.

#include "core/api/small_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace zel::core::api {
namespace {

namespace fs = std::filesystem;
using test::folderEntries;
using test::readFileText;
using test::writeFileText;

// The largest size in bytes the reader is asked to accept. The number is also written out in an
// expected error text below, so the two change together.
constexpr std::size_t limit = 64;

// The permission bits without the file type. stat follows links, so a link gives the bits of its
// target. A failed stat is reported and gives 0, because a function that returns a value cannot
// use ASSERT.
mode_t permissionBits(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// GoogleTest makes a new fixture for each test, so each has its own folder object and can compare
// the whole folder listing.
class SmallFile : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

TEST_F(SmallFile, ReadsRegularFilesUpToTheLimitAndNothingElse) {
  writeFileText(dir_.file("full"), std::string(limit, 'x'));
  writeFileText(dir_.file("over"), std::string(limit + 1, 'x'));
  writeFileText(dir_.file("empty"), "");
  fs::create_directory(dir_.file("folder"));
  ASSERT_EQ(::mkfifo(dir_.file("pipe").c_str(), 0600), 0);  // no writer: opening must not wait
  fs::create_symlink(dir_.file("full"), dir_.file("link"));
  // A device that never ends: a reader that went on to the end of the data would not return.
  fs::create_symlink("/dev/zero", dir_.file("endless"));

  using Read = std::expected<std::optional<std::string>, std::string>;
  // There are three outcomes: the text, nullopt when nothing is there, or an error text. An empty
  // file gives an empty string, which is not the same as nullopt.
  struct Case {
    const char* what;
    fs::path path;
    Read expected;
  };
  // A path that runs through a missing folder or through a regular file counts as nothing there,
  // while a folder or a pipe at the path itself is an error.
  const std::vector<Case> cases = {
      {"a file of the limit", dir_.file("full"), std::string(limit, 'x')},
      {"an empty file", dir_.file("empty"), std::string()},
      {"a link to a file", dir_.file("link"), std::string(limit, 'x')},
      {"nothing there", dir_.file("missing"), std::nullopt},
      {"a folder on the way missing", dir_.file("gone") / "file", std::nullopt},
      {"a file over the limit", dir_.file("over"), std::unexpected("the file is larger than 64 bytes")},
      {"a folder", dir_.file("folder"), std::unexpected("Is a directory")},
      {"a pipe", dir_.file("pipe"), std::unexpected("not a regular file")},
      {"a link to an endless device", dir_.file("endless"), std::unexpected("not a regular file")},
      {"a file in place of a folder", dir_.file("full") / "file", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readSmallFile(c.path, limit), c.expected) << c.what;
}

TEST_F(SmallFile, ARewriteReplacesTheFileWholeAndKeepsItsPermissions) {
  const fs::path file = dir_.file("settings");
  // The file does not exist yet, so this call creates it.
  ASSERT_TRUE(replaceSmallFile(file, "first\n"));
  EXPECT_EQ(readFileText(file), "first\n");

  // 0640 differs from the 0644 a plain new file gets under the common umask 022, so bits that were
  // not carried over would show.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(replaceSmallFile(file, "second, longer\n"));
  EXPECT_EQ(readFileText(file), "second, longer\n");
  EXPECT_EQ(permissionBits(file), 0640u);

  // A link stays a link: the file it names is the one replaced.
  fs::create_symlink(file, dir_.file("link"));
  ASSERT_TRUE(replaceSmallFile(dir_.file("link"), "third\n"));
  EXPECT_TRUE(fs::is_symlink(dir_.file("link")));
  EXPECT_EQ(readFileText(file), "third\n");
  // The full listing also shows that no helper file stays behind.
  EXPECT_EQ(folderEntries(dir_.path()), (std::vector<std::string>{"link", "settings"}));
}

TEST_F(SmallFile, ARewriteNeverReplacesWhatIsNoRegularFile) {
  fs::create_directory(dir_.file("folder"));
  ASSERT_EQ(::mkfifo(dir_.file("pipe").c_str(), 0600), 0);
  fs::create_symlink(dir_.file("pipe"), dir_.file("link to pipe"));
  struct Case {
    const char* what;
    fs::path path;
    std::string error;
  };
  // The path in the missing folder, which reads as nothing there, is an error when written: the
  // folder is not created, as the listing at the end confirms.
  const std::vector<Case> cases = {
      {"a folder", dir_.file("folder"), "Is a directory"},
      {"a pipe", dir_.file("pipe"), "not a regular file"},
      {"a link to a pipe", dir_.file("link to pipe"), "not a regular file"},
      {"a missing folder", dir_.file("gone") / "file", "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto written = replaceSmallFile(c.path, "text\n");
    // Stops here on a success, since error() may only be called when there is an error.
    ASSERT_FALSE(written) << c.what;
    EXPECT_EQ(written.error(), c.error) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(dir_.file("folder")));
  // symlink_status looks at the entry itself, so a link put in the pipe's place would not pass as
  // a pipe.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_.file("pipe"))));
  EXPECT_EQ(folderEntries(dir_.path()), (std::vector<std::string>{"folder", "link to pipe", "pipe"}));
}

TEST_F(SmallFile, ARewriteOnAFullDiskLeavesTheOldFileByteForByte) {
  const fs::path file = dir_.file("layout");
  const std::string old = "old text that is kept\n";
  writeFileText(file, old);
  // Declared outside the block so that the result outlives the limit. It starts as a success, so
  // the check after the block can only pass if the rewrite really failed.
  std::expected<void, std::string> written;
  {
    // A limit on file size stands in for the full disk, hence the error "File too large" below. It
    // begins after the old text is written, as those 22 characters would not fit under 8 either.
    test::FileSizeLimit full(8);
    if (!full.active()) GTEST_SKIP() << "cannot limit the file size here";
    written = replaceSmallFile(file, std::string(4096, 'n'));
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "File too large");
  EXPECT_EQ(readFileText(file), old);
  EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"layout"}) << "the new file is removed";
}

}  // namespace
}  // namespace zel::core::api
