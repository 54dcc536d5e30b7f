// A tag edit never damages the music file: it goes into a copy that replaces the original only
// once it is whole. Real files written at test time, a full disk (a file-size limit), kills of a
// writing child process, and damaged files that still play.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/library/audio_fingerprint.h"
#include "core/library/folder_scan.h"
#include "core/library/library_service.h"
#include "core/library/track_tags.h"
#include "tests/core/library/test_files.h"
#include "tests/core/library/test_service.h"
#include "tests/support/audio_files.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;
using fixtures::readBytes;
using fixtures::writeBytes;
using zel::test::AudioFileType;

// ---- FLAC metadata ----

struct FlacBlock {
  std::size_t start = 0;  // offset of the block header
  std::size_t end = 0;    // one past the block
  int type = 0;           // 1 is padding
};

// The metadata blocks after "fLaC"; the last one's end is where the audio begins.
std::vector<FlacBlock> flacBlocks(const std::string& bytes) {
  std::vector<FlacBlock> blocks;
  for (std::size_t at = 4;;) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(at + i)); };
    const std::size_t length = std::size_t{byte(1)} << 16 | std::size_t{byte(2)} << 8 | byte(3);
    blocks.push_back({at, at + 4 + length, byte(0) & 0x7F});
    const bool last = (byte(0) & 0x80) != 0;
    at += 4 + length;
    if (last) return blocks;
  }
}

// The file without its padding blocks, as some taggers leave it: a tag that grows must then
// move the audio.
std::string withoutPadding(const std::string& bytes) {
  const std::vector<FlacBlock> blocks = flacBlocks(bytes);
  std::vector<std::string> kept;
  for (const FlacBlock& block : blocks)
    if (block.type != 1) kept.push_back(bytes.substr(block.start, block.end - block.start));
  std::string out = bytes.substr(0, 4);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i][0] = static_cast<char>((kept[i][0] & 0x7F) | (i + 1 == kept.size() ? 0x80 : 0));
    out += kept[i];
  }
  return out + bytes.substr(blocks.back().end);
}

// `count` zero bytes between the metadata and the first frame: the decoder finds its way to the
// first frame through them.
std::string withZerosAfterMetadata(const std::string& bytes, std::size_t count) {
  const std::size_t audio = flacBlocks(bytes).back().end;
  return bytes.substr(0, audio) + std::string(count, '\0') + bytes.substr(audio);
}

// An ID3v2.3 header claiming `claimed` bytes of tag, then `body`.
std::string id3v2(std::size_t claimed, const std::string& body) {
  std::string header("ID3\x03\x00\x00", 6);
  for (int i = 3; i >= 0; --i) header += static_cast<char>((claimed >> (7 * i)) & 0x7F);
  return header + body;
}

const std::string oldTitleFrame("TIT2\x00\x00\x00\x06\x00\x00\x00Old T", 15);

class TagEditTest : public ::testing::Test {
 protected:
  fs::path audioFile(const std::string& name, AudioFileType type, std::uint64_t frames = 3 * 44100) {
    const fs::path path = dir_.file(name);
    zel::test::writeAudioFile(path, zel::test::musicLike(frames), type);
    return path;
  }

  fs::path bytesFile(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_.file(name);
    writeBytes(path, bytes);
    return path;
  }

  // The files of the test folder other than `expected`: copies an edit left behind.
  std::vector<fs::path> strayFiles(const std::vector<fs::path>& expected) const {
    std::vector<fs::path> stray;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (std::find(expected.begin(), expected.end(), entry.path()) == expected.end()) stray.push_back(entry.path());
    return stray;
  }

  static std::string failure(const fs::path& path, const std::string& why) {
    return "cannot write tags of " + path.string() + ": " + why;
  }

  zel::test::TempDir dir_;
};

TEST_F(TagEditTest, TheEditedFileTakesThePlaceOfTheOriginalWithItsModeAndOwner) {
  const fs::path path = audioFile("track.flac", AudioFileType::flac);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  }
  const auto before = fingerprintOf(path);
  ASSERT_TRUE(before) << before.error();

  ASSERT_TRUE(writeTags(path, {.title = "New Title"}));
  EXPECT_EQ(readTags(path).title, "New Title");
  EXPECT_EQ(fingerprintOf(path).value(), *before);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
  }
  EXPECT_EQ(strayFiles({path}), std::vector<fs::path>{});
}

TEST_F(TagEditTest, ALinkStaysALinkAndAHardLinkKeepsTheOldFile) {
  const fs::path file = audioFile("file.flac", AudioFileType::flac);
  const std::string original = readBytes(file);
  const fs::path hardLink = dir_.file("hard link.flac");
  fs::create_hard_link(file, hardLink);
  const fs::path symlink = dir_.file("link.flac");
  fs::create_symlink(file.filename(), symlink);

  ASSERT_TRUE(writeTags(symlink, {.title = "Through The Link"}));
  EXPECT_TRUE(fs::is_symlink(symlink));
  EXPECT_EQ(readTags(file).title, "Through The Link");
  // The rename gives the edited file the name; the other name still holds the file as it was.
  EXPECT_EQ(readBytes(hardLink), original);
  EXPECT_EQ(fs::hard_link_count(file), 1u);
  EXPECT_EQ(strayFiles({file, hardLink, symlink}), std::vector<fs::path>{});
}

// What the tag library does to a file without padding when the disk fills during its rewrite:
// it reports success over a cut file. The original must stay as it was, whichever write fails.
TEST_F(TagEditTest, AFullDiskLeavesTheOriginalByteForByte) {
  const fs::path path = bytesFile("full.flac", withoutPadding(readBytes(audioFile("source.flac", AudioFileType::flac))));
  const std::string original = readBytes(path);
  const struct {
    const char* what;
    rlim_t limit;
    const char* why;  // empty: any reason
  } cases[] = {
      {"no room for the copy", original.size() - 1, "cannot copy the file: File too large"},
      {"room for the copy but not for a longer tag", original.size(), ""},
      {"a few bytes more", original.size() + 100, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::expected<void, std::string> written;
    {
      const zel::test::FileSizeLimit full(c.limit);
      ASSERT_TRUE(full.active());
      written = writeTags(path, {.title = std::string(2000, 'T')});
    }
    ASSERT_FALSE(written);
    if (*c.why != '\0') {
      EXPECT_EQ(written.error(), failure(path, c.why));
    }
    EXPECT_TRUE(written.error().starts_with(failure(path, ""))) << written.error();
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(strayFiles({path, dir_.file("source.flac")}), std::vector<fs::path>{});
  }
}

TEST_F(TagEditTest, AKillWhileWritingLeavesTheOriginalOrTheEditedFileWhole) {
  // Long enough that the copy, the rewrite and the checks take a while; without padding, so that
  // the longer tag moves all of the audio.
  const fs::path path = bytesFile("long.flac", withoutPadding(readBytes(audioFile("source.flac", AudioFileType::flac, 40 * 44100))));
  fs::remove(dir_.file("source.flac"));
  const std::string original = readBytes(path);
  const auto played = fingerprintOf(path);
  ASSERT_TRUE(played) << played.error();

  int keptOriginal = 0, edited = 0;
  for (const int delayMs : {0, 1, 2, 5, 10, 20, 40, 80, 160, 320, 640}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    writeBytes(path, original);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(writeTags(path, {.title = "Killed Midway"}) ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    if (readBytes(path) == original) {
      ++keptOriginal;
    } else {
      ++edited;
      EXPECT_EQ(readTags(path).title, "Killed Midway");
      EXPECT_EQ(fingerprintOf(path).value(), *played);
    }
    // A copy the kill left behind is no track for the folder scan.
    for (const fs::path& stray : strayFiles({path})) {
      EXPECT_FALSE(isAudioFile(stray)) << stray;
      fs::remove(stray);
    }
  }
  RecordProperty("kept_original", keptOriginal);
  RecordProperty("edited", edited);
}

TEST_F(TagEditTest, ADamagedFilePlaysAsBeforeAfterAnEditOrIsLeftAsItWas) {
  const std::string flac = readBytes(audioFile("source.flac", AudioFileType::flac));
  const std::string mp3 = readBytes(audioFile("source.mp3", AudioFileType::mp3));
  const std::string shortOgg = readBytes(audioFile("source.ogg", AudioFileType::oggVorbis, 2000));
  ASSERT_LT(shortOgg.size(), 10000u);
  const struct {
    const char* name;
    std::string bytes;
    const char* refusal;  // empty: the edit is made
  } cases[] = {
      // The tag library rewrites such a file so that the decoder loses its way to the audio.
      {"zeros after the metadata.flac", withZerosAfterMetadata(flac, 456), "the edited file would not play as before"},
      {"zeros, no padding.flac", withZerosAfterMetadata(withoutPadding(flac), 456),
       "the edited file would not play as before"},
      {"no padding.flac", withoutPadding(flac), ""},
      {"short.ogg", shortOgg, ""},
      {"junk after the audio.mp3", mp3 + std::string(300, '\x55'), ""},
      {"junk between frames.mp3", mp3.substr(0, 4000) + std::string(333, '\x01') + mp3.substr(4000), ""},
      {"cut in its last frame.mp3", mp3.substr(0, mp3.size() - 200), ""},
      {"garbage ID3v1 tag.mp3", mp3 + "TAG" + std::string(125, '\xff'), ""},
      {"a second ID3v2 tag inside.mp3",
       mp3.substr(0, mp3.size() / 2) + id3v2(oldTitleFrame.size(), oldTitleFrame) + mp3.substr(mp3.size() / 2), ""},
      // Edited in place, the tag library would take every byte the header claims as the tag's.
      {"an ID3v2 tag claiming more than the file.mp3", id3v2(10'000'000, oldTitleFrame) + mp3.substr(0, 3000),
       "not a readable audio file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = bytesFile(c.name, c.bytes);
    const auto before = fingerprintOf(path);
    const auto written = writeTags(path, {.title = "New Title"});
    if (*c.refusal != '\0') {
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error(), failure(path, c.refusal));
      EXPECT_EQ(readBytes(path), c.bytes);
      continue;
    }
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(readTags(path).title, "New Title");
    ASSERT_TRUE(before) << before.error();
    EXPECT_EQ(fingerprintOf(path).value(), *before);
  }
}

TEST_F(TagEditTest, ATitleNoTagCanHoldIsRefusedAndTheFileLeftAsItWas) {
  for (const AudioFileType type : {AudioFileType::wav, AudioFileType::flac, AudioFileType::oggVorbis, AudioFileType::mp3}) {
    const fs::path path = audioFile("nul" + std::string(zel::test::extensionOf(type)), type, 44100);
    SCOPED_TRACE(path.filename().string());
    const std::string original = readBytes(path);
    const auto written = writeTags(path, {.title = std::string("Side A\0Side B", 13)});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), failure(path, "the tags do not read back as written"));
    EXPECT_EQ(readBytes(path), original);
  }
  EXPECT_EQ(strayFiles({dir_.file("nul.wav"), dir_.file("nul.flac"), dir_.file("nul.ogg"), dir_.file("nul.mp3")}),
            std::vector<fs::path>{});
}

// Through the library, as a DJ meets it: the error is shown and the old title stays.
class TagEditServiceTest : public fixtures::ServiceTest {};

TEST_F(TagEditServiceTest, AFailedEditReachesLastErrorAndKeepsTheLibrarysValues) {
  const fs::path path = music() / "Artist - Old Title.flac";
  writeBytes(path, withZerosAfterMetadata(withoutPadding([&] {
               const fs::path source = dir_.file("source.flac");
               zel::test::writeAudioFile(source, zel::test::musicLike(44100), AudioFileType::flac);
               return readBytes(source);
             }()), 456));
  const std::string original = readBytes(path);
  auto opened = LibraryService::open(databasePath());
  ASSERT_TRUE(opened) << opened.error();
  service_ = std::move(*opened);
  scanMusic();
  const api::TrackId id = idOf(path);
  ASSERT_NE(id, api::TrackId::none);

  const auto expectRefused = [&](const std::string& why) {
    library().updateTags(id, {.title = "New Title"});
    const api::LibraryStatus status = waitIdle();
    EXPECT_EQ(status.lastError, "cannot write tags of " + fs::canonical(path).string() + ": " + why);
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(library().track(id)->title, "Old Title");
  };
  {
    const zel::test::FileSizeLimit full(original.size() / 2);  // no room for a copy of the file
    expectRefused("cannot copy the file: File too large");
  }
  // The tag library cannot rewrite this one without losing the way to its audio.
  expectRefused("the edited file would not play as before");
}

}  // namespace
}  // namespace zel::core::library
