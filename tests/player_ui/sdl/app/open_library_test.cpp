/*
 * Runs openLibrary on real folders on disk and checks the three things it yields: the library
 * pointer, the failure text and the lines written to the error stream. The fixture makes a data
 * folder and an empty music folder under one temporary folder, and a test fills them before the
 * call. Scanning goes on after openLibrary has returned, so track counts are polled for through
 * the library's status.
 */
#include "player_ui/sdl/app/open_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <vector>

#include "tests/support/audio_files.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace zel::player_ui::sdl {
namespace {

using Paths = std::vector<std::filesystem::path>;

class OpenLibraryTest : public ::testing::Test {
 protected:
  OpenLibraryTest() {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(music());
  }

  std::filesystem::path data() const { return folder.path() / "zel"; }
  std::filesystem::path music() const { return folder.path() / "music"; }
  void writeTrack(const char* name) const {
    test::writeAudioFile(music() / name, test::tone(4410, 440.0), test::AudioFileType::wav);
  }
  // The count is checked together with the scanning flag because either alone can mislead: a
  // library that has not begun its scan may also report that it is not scanning. Gives up after 20
  // seconds.
  static bool scanned(core::api::Library& library, std::int64_t tracks) {
    return test::eventually([&] {
      const core::api::LibraryStatus status = library.status();
      return !status.scanning && status.trackCount == tracks;
    }, std::chrono::seconds(20));
  }

  test::TempDir folder;
  std::ostringstream errors;
};

TEST_F(OpenLibraryTest, AddsTheFoldersInOrderAndGoesOnPastOneThatFails) {
  writeTrack("one.wav");
  const std::filesystem::path missing = folder.path() / "missing";
  // The missing folder comes first, so finding the music folder in the library proves that the
  // loop went on after the error.
  const Paths folders = {missing, music()};
  const auto [library, failure] = openLibrary(data(), folders, errors);

  ASSERT_NE(library, nullptr);
  // A folder that cannot be added is reported on the stream but is no failure of the library
  // itself.
  EXPECT_EQ(failure, "");
  EXPECT_EQ(errors.str(), "zel: not a folder: " + missing.string() + "\n");
  EXPECT_EQ(library->folders(), Paths{std::filesystem::canonical(music())});
  EXPECT_TRUE(std::filesystem::exists(data() / "library.db"));
  EXPECT_TRUE(scanned(*library, 1));
}

TEST_F(OpenLibraryTest, EveryStartScansTheLibraryFoldersAgain) {
  writeTrack("one.wav");
  {
    const Paths folders = {music()};
    // Lives only to the end of this block, so the first library is closed before the second opens
    // the same data folder.
    const auto first = openLibrary(data(), folders, errors).library;
    ASSERT_TRUE(scanned(*first, 1));
  }
  writeTrack("two.wav");
  // No folders are passed: the music folder has to come from what the first run stored.
  const auto second = openLibrary(data(), Paths{}, errors).library;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(scanned(*second, 2)) << "the file added between the runs is found";
  EXPECT_EQ(errors.str(), "");
}

TEST_F(OpenLibraryTest, WithoutADataFolderThereIsNoLibrary) {
  const auto [library, failure] =
      openLibrary(std::unexpected(std::string("neither XDG_DATA_HOME nor HOME environment is set")),
                  Paths{music()}, errors);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(failure, "no data folder for the library: neither XDG_DATA_HOME nor HOME environment is set");
  EXPECT_EQ(errors.str(), "zel: " + failure + "\n");
}

TEST_F(OpenLibraryTest, ADatabaseThatCannotBeOpenedLeavesNoLibrary) {
  // A folder with the database's name stands where the file should be, so opening it fails.
  std::filesystem::create_directories(data() / "library.db");
  const auto [library, failure] = openLibrary(data(), Paths{music()}, errors);
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(failure.rfind("cannot open library database " + (data() / "library.db").string(), 0), 0u) << failure;
  EXPECT_EQ(errors.str(), "zel: " + failure + "\n") << "one line";
}

}  // namespace
}  // namespace zel::player_ui::sdl
