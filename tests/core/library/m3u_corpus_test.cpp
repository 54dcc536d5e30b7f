// Broken M3U lists of every kind a download, a disk or another player can leave, imported into a
// real database with real audio files beside them: cut, bytes changed, random bytes, odd line
// ends, zero bytes, escapes of every byte, huge lines, many entries, and things that are no file.
// Each import gives a playlist whose entries are the tracks it counted, or an error text, never
// a crash or a hang; the asan build runs this too.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "core/library/m3u_file.h"
#include "tests/core/library/test_files.h"
#include "tests/core/library/test_library.h"
#include "tests/support/audio_files.h"
#include "tests/support/damaged_text.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;

class M3uCorpus : public fixtures::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    music_ = dir_.file("music");
    fs::create_directories(music_ / "sub");
    for (const char* name : {"a.wav", "sub/b.wav", "c d.wav"})
      zel::test::writeAudioFile(music_ / name, zel::test::tone(2000, 440), zel::test::AudioFileType::wav);
  }

  // A list as players write them: header, labels, absolute, relative and URL entries.
  std::string goodList() const {
    return "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,A - One\r\n" + (music_ / "a.wav").string() +
           "\r\nsub/b.wav\r\n\r\n# comment\r\nfile://" + (music_ / "c%20d.wav").string() +
           "\r\nmissing.mp3\r\n../music/a.wav\r\n";
  }

  std::vector<std::string> corpus() const {
    const std::string good = goodList();
    std::vector<std::string> texts = zel::test::cutsOf(good, 2);
    std::mt19937 random(20240613);
    const std::string listBytes = "#EXTM3U:,/\\.%0123456789abcdefABCDEF\r\n\t file:///a.wav\xEF\xBB\xBF";
    for (int i = 0; i < 150; ++i) {
      texts.push_back(zel::test::withChangedBytes(good, 3, random));
      texts.push_back(zel::test::randomBytes(600, random));
      texts.push_back(zel::test::randomTextOf(listBytes, 600, random));
    }

    // Every byte escaped in a URL, zero bytes, huge lines, lone CRs, many entries.
    std::string escapes;
    for (int byte = 0; byte < 256; ++byte) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      escapes += "file://" + music_.string() + "/" + hex + ".wav\n";
    }
    texts.push_back(escapes);
    constexpr char zeros[] = "#EXTM3U\n/music/a\0.wav\n\0\n";
    texts.push_back(std::string(zeros, sizeof zeros - 1));
    texts.push_back("/" + std::string(1 << 20, 'x') + ".wav\n");
    texts.push_back("#EXTINF:" + std::string(1 << 20, '9') + ",x\n" + (music_ / "a.wav").string() + "\n");
    texts.push_back((music_ / "a.wav").string() + "\r" + (music_ / "sub/b.wav").string() + "\r");
    std::string many;
    for (int i = 0; i < 5000; ++i) many += (i % 2 ? "missing" + std::to_string(i) + ".mp3\n" : "a.wav\n");
    texts.push_back(many);
    texts.push_back(std::string(200000, '\n'));
    return texts;
  }

  std::expected<api::PlaylistImport, std::string> import(const fs::path& list) {
    return importM3uFile(list, db(), db().playlists(), tagReader_);
  }

  fs::path music_;
  TagReader tagReader_ = [](const fs::path& path) { return tagsFromFileName(path); };
};

TEST_F(M3uCorpus, BrokenListsImportWhatTheyNameNeverACrash) {
  const fs::path lists = dir_.file("lists");
  fs::create_directories(lists);
  int withTracks = 0;
  const std::vector<std::string> texts = corpus();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Beside the music, so that relative entries find it.
    const fs::path list = music_ / ("list" + std::to_string(i) + ".m3u8");
    fixtures::writeBytes(list, texts[i]);
    const auto imported = import(list);
    fs::remove(list);
    ASSERT_TRUE(imported.has_value()) << i << ": " << imported.error();
    // The playlist holds exactly the entries it counted, each a track of the library.
    const auto id = db().playlists().idByName(imported->name);
    ASSERT_TRUE(id && *id) << imported->name;
    const auto entries = db().playlists().entries(**id);
    ASSERT_TRUE(entries) << entries.error();
    EXPECT_EQ(entries->size(), imported->tracks) << i;
    withTracks += imported->tracks > 0;
  }
  EXPECT_GT(withTracks, 50);
}

TEST_F(M3uCorpus, WhatIsNoRegularFileIsNeverRead) {
  const fs::path pipe = dir_.file("pipe.m3u");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path zeros = dir_.file("zeros.m3u");
  fs::create_symlink("/dev/zero", zeros);
  const fs::path folder = dir_.file("folder.m3u");
  fs::create_directory(folder);
  for (const fs::path& list : {pipe, zeros, folder}) {
    const auto imported = import(list);
    ASSERT_FALSE(imported.has_value()) << list;
    EXPECT_EQ(imported.error(), "cannot read " + list.string());
  }
  EXPECT_TRUE(db().playlists().list().value().empty());
}

}  // namespace
}  // namespace zel::core::library
