// The folder scan through the library service, on real files and a real database: batches,
// unchanged and changed files, names and folders, missing files, and the user interface adding
// a folder or a change while a scan runs.

#include "core/library/folder_scan.h"
#include "core/library/file_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <set>
#include <thread>

#include "tests/core/library/test_files.h"
#include "tests/core/library/test_service.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;
using fixtures::eventually;
using fixtures::Gate;

// A row passes when the last extension is one of mp3, flac, ogg or wav in any letter case, so
// `two.dots.flac` passes and `b.mp3.part` does not. `/m/.mp3` is refused because a name that is
// just a dot and letters has no extension in std::filesystem, and `/m/x.mp3/` because a path
// ending in a slash has no file name. The `\xff` rows check that bytes which are not UTF-8 are
// judged by the extension too.
TEST(IsAudioFile, TakesTheFourExtensionsInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"/m/Song.MP3", true},      {"/m/a.Flac", true},        {"/m/b.ogg", true},
      {"/m/c.WAV", true},         {"/m/d.mp3", true},         {"/m/b.mp3.part", false},
      {"/m/c.m4a", false},        {"/m/x.aiff", false},       {"/m/.mp3", false},
      {"/m/mp3", false},          {"/m/notes.txt", false},    {"/m/x.mp3/", false},
      {"/m/two.dots.flac", true}, {"/m/\xff\xfe.mp3", true},  {"/m/a.mp\xff", false},
  };
  for (const auto& [path, audio] : cases) EXPECT_EQ(isAudioFile(path), audio) << path;
}

class ScanTest : public fixtures::ServiceTest {
 protected:
  // The returned paths follow the index in the file name, not the order in which the scan visits
  // the files. Tests that pick `paths[3]` therefore know which file they hold, while the hooks
  // that count reads must not assume which file a given call belongs to.
  std::vector<fs::path> writeFiles(int count, const fs::path& folder = "") {
    std::vector<fs::path> paths;
    for (int i = 0; i < count; ++i) paths.push_back(writeFile(folder / ("track " + std::to_string(i) + ".wav")));
    return paths;
  }

  // Returns a set, so a comparison does not depend on the order in which the query lists the
  // tracks.
  std::set<fs::path> storedPaths() {
    api::LibraryQuery all;
    // Far above the number of files these tests write, so the limit cannot cut the result and hide
    // a track that should not be there.
    all.limit = 100000;
    std::set<fs::path> paths;
    // The tracks go into a local before the loop. Looping straight over `value()` of the temporary
    // result would read a destroyed object wherever the compiler does not extend the life of
    // temporaries in a range-for.
    const auto tracks = library().query(all).value();
    for (const auto& track : tracks) paths.insert(track.path);
    return paths;
  }

  // A third connection for looking at what the scan committed, as the test thread sees it.
  Database observer() {
    auto opened = Database::open(databasePath());
    EXPECT_TRUE(opened) << opened.error();
    return std::move(*opened);
  }
};

// The worker and the reader take turns here. The hook stops the worker at the start of a batch,
// and the test thread counts rows over its own connection, which sees committed rows only. A batch
// committed in parts could show up as an extra number in `counts`.
TEST_F(ScanTest, WritesBatchesOfAHundredThatAReaderSeesWhole) {
  writeFiles(250);
  std::atomic<std::int64_t> seen{-1};
  // The first file of each new batch waits until the reader has seen the batch before it, so
  // that every committed count is seen at least once.
  onRead_ = [&](const fs::path&, int call) {
    // Calls are counted from 1, so call 101 is the first file of the second batch. It goes on once
    // `seen` is 100, the count after the first commit; call 201 waits for 200 in the same way.
    if (call == 101 || call == 201) {
      EXPECT_TRUE(eventually([&] { return seen == call - 1; }));
    }
  };
  open();
  Database reader = observer();
  std::set<std::int64_t> counts;
  const auto look = [&] {
    const auto count = reader.trackCount();
    ASSERT_TRUE(count) << count.error();
    counts.insert(*count);
    seen = *count;
  };
  // Looking before the folder is added is what puts 0 into the set for certain.
  look();
  ASSERT_TRUE(library().addFolder(music()));
  while (library().status().scanning) look();
  // The loop can end before it has seen the last 50 files, because no hook waits for them. This
  // look after the scan picks up the 250.
  look();

  EXPECT_EQ(counts, (std::set<std::int64_t>{0, 100, 200, 250}));
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.scannedFiles, 250u);
  EXPECT_EQ(status.updatedFiles, 250u);
  EXPECT_EQ(status.trackCount, 250);
  EXPECT_EQ(status.missingCount, 0);
  EXPECT_EQ(status.scanError, "");
  // The three commits of one scan raise the revision by one in total, not once per batch.
  EXPECT_EQ(status.revision, 1u);
}

// The two tracks differ in one thing only: after both have an analysis, the file of one gets a new
// time. That separates what a reread drops from what an ordinary scan leaves alone.
TEST_F(ScanTest, ASecondScanReadsNothingAndATouchedFileLosesItsAnalysis) {
  const auto paths = writeFiles(20);
  open();
  scanMusic();
  ASSERT_EQ(tagReads_, 20);
  const api::TrackId touched = idOf(paths[3]);
  const api::TrackId kept = idOf(paths[4]);
  {
    // The analysis is stored over a second connection, which spares the test real audio. The block
    // closes that connection before the next scan.
    Database side = observer();
    ASSERT_TRUE(side.storeAnalysis(api::toNumber(touched), 120.0, {10, 20}));
    ASSERT_TRUE(side.storeAnalysis(api::toNumber(kept), 128.0, {30}));
  }

  library().rescan();
  api::LibraryStatus status = waitIdle();
  EXPECT_EQ(tagReads_, 20) << "unchanged files are not read";
  EXPECT_EQ(status.scannedFiles, 20u);
  EXPECT_EQ(status.updatedFiles, 0u);
  // A finished scan raises the revision even when it changed no row.
  EXPECT_EQ(status.revision, 2u);

  // A new modified time and the same size.
  fs::last_write_time(paths[3], fs::last_write_time(paths[3]) + std::chrono::seconds(10));
  library().rescan();
  status = waitIdle();
  // The 20 reads of the first scan plus one for the touched file.
  EXPECT_EQ(tagReads_, 21);
  EXPECT_EQ(status.updatedFiles, 1u);
  const auto reread = library().track(touched);
  ASSERT_TRUE(reread);
  EXPECT_FALSE(reread->bpm);
  EXPECT_FALSE(reread->analyzed);
  // The reread drops the waveform together with the tempo. The other track keeps both, which shows
  // that the loss is limited to the file that changed.
  EXPECT_EQ(library().waveform(touched), std::vector<std::uint8_t>{});
  EXPECT_EQ(library().track(kept)->bpm, 128.0);
  EXPECT_EQ(library().waveform(kept), std::vector<std::uint8_t>{30});
}

// What happens to a file between two scans, and whether the second scan reads it again.
struct FileChange {
  // Serves as the stem of the file name and as the label in failure messages, so it must be unique
  // in the table and valid in a file name.
  const char* name;
  void (*apply)(const fs::path& file, const fs::path& spare);
  bool readAgain;
};

// `spare` is a file of another length and other samples beside the music folder.
const FileChange fileChanges[] = {
    {"untouched", [](const fs::path&, const fs::path&) {}, false},
    {"its_time_set_again",
     [](const fs::path& file, const fs::path&) { fs::last_write_time(file, fs::last_write_time(file)); }, false},
    {"touched_by_100_ns",
     [](const fs::path& file, const fs::path&) {
       // A step of 100 ns is below a microsecond. If the stored time were rounded to seconds or
       // milliseconds, old and new could compare equal and the change would go unnoticed.
       fs::last_write_time(file, fs::last_write_time(file) + std::chrono::nanoseconds(100));
     },
     true},
    {"grown_keeping_its_time",
     [](const fs::path& file, const fs::path& spare) {
       // Copying over the file gives it a new modified time. The old one is saved first and put
       // back afterwards, so that the length is what gives the change away.
       const auto time = fs::last_write_time(file);
       fs::copy_file(spare, file, fs::copy_options::overwrite_existing);
       fs::last_write_time(file, time);
     },
     true},
    {"replaced_by_a_file_of_its_length",
     [](const fs::path& file, const fs::path&) {
       const fs::path other = file.string() + ".new";
       zel::test::writeAudioFile(other, zel::test::tone(64, 440, 0.5f), zel::test::AudioFileType::wav);
       // Pins the premise of this case: with 64 samples the new file is as long as the one it
       // replaces, so the length cannot reveal the change. If this fails, it ends the lambda and
       // leaves the file as it was.
       ASSERT_EQ(fs::file_size(other), fs::file_size(file));
       fs::last_write_time(other, fs::last_write_time(file) + std::chrono::seconds(1));
       fs::rename(other, file);
     },
     true},
    {"replaced_by_a_file_with_its_time",
     [](const fs::path& file, const fs::path& spare) {
       const fs::path other = file.string() + ".new";
       fs::copy_file(spare, other);
       // The time is set before the rename, which keeps it. The file that ends up under the old
       // name has the old time but the length of `spare`.
       fs::last_write_time(other, fs::last_write_time(file));
       fs::rename(other, file);
     },
     true},
};

// Two independent signs are checked for each change: which files the tag reader was called for,
// and whether the analysis stored beforehand is still there. Four of the six changes must lead to
// a reread.
TEST_F(ScanTest, AFileWhoseLengthOrTimeChangedOrThatWasReplacedIsReadAgain) {
  const fs::path spare = dir_.file("spare.wav");
  zel::test::writeAudioFile(spare, zel::test::tone(300, 220, 0.5f), zel::test::AudioFileType::wav);
  std::vector<fs::path> paths;
  for (const FileChange& change : fileChanges) paths.push_back(writeFile(std::string(change.name) + ".wav"));
  open();
  scanMusic();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Database side = observer();
    // Marks every track as analysed, so that `analyzed` being false at the end can only come from
    // the second scan.
    ASSERT_TRUE(side.storeAnalysis(api::toNumber(idOf(paths[i])), 120.0, {1, 2}));
  }

  for (std::size_t i = 0; i < paths.size(); ++i) fileChanges[i].apply(paths[i], spare);
  std::set<fs::path> read;
  // Set after the first scan is over, so the first read of each file is not recorded. Bare file
  // names are compared, which leaves out how the scan spells the folder.
  onRead_ = [&](const fs::path& path, int) { read.insert(path.filename()); };
  library().rescan();
  const api::LibraryStatus status = waitIdle();

  std::set<fs::path> expected;
  for (const FileChange& change : fileChanges)
    if (change.readAgain) expected.insert(std::string(change.name) + ".wav");
  EXPECT_EQ(read, expected);
  EXPECT_EQ(status.updatedFiles, expected.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto track = library().track(idOf(paths[i]));
    ASSERT_TRUE(track) << fileChanges[i].name;
    EXPECT_EQ(track->analyzed, !fileChanges[i].readAgain)
        << fileChanges[i].name << ": a file read again loses its tempo";
  }
}

TEST_F(ScanTest, AFileGoneIsMarkedMissingAndUnmarkedWhenItIsBack) {
  // Missing means that no file can be reached under the stored path. A folder of that name counts
  // as missing although the path exists, while a link that leads to a file counts as present.
  const struct {
    const char* name;
    void (*spoil)(const fs::path& file);
    bool missing;
  } cases[] = {
      {"deleted.wav", [](const fs::path& file) { fs::remove(file); }, true},
      {"replaced_by_a_folder.wav",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       },
       true},
      {"replaced_by_a_link_to_a_file.wav",
       [](const fs::path& file) {
         // The moved file ends in `.wav.kept`, so its extension is no longer an audio one. The
         // scan does not add it as a track of its own, and the track count stays at four.
         fs::rename(file, file.string() + ".kept");
         fs::create_symlink(file.string() + ".kept", file);
       },
       false},
      {"kept.wav", [](const fs::path&) {}, false},
  };
  std::vector<fs::path> paths;
  for (const auto& c : cases) paths.push_back(writeFile(c.name));
  open();
  scanMusic();
  std::vector<api::TrackId> ids;
  for (const fs::path& path : paths) ids.push_back(idOf(path));
  // The cue point marks the row. If a scan removed a missing track and added it anew, the file
  // would be back but the 4.5 and the old id would be gone.
  for (const api::TrackId id : ids) library().setCuePoint(id, 4.5);
  waitIdle();

  for (std::size_t i = 0; i < paths.size(); ++i) cases[i].spoil(paths[i]);
  library().rescan();
  api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.missingCount, 2);
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(library().track(ids[i])->missing, cases[i].missing) << cases[i].name;

  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Clears whatever the case left under the name: nothing, a folder, a link or a file. For the
    // link only the link itself goes, not the file it leads to.
    fs::remove_all(paths[i]);
    writeFile(cases[i].name);
  }
  library().rescan();
  status = waitIdle();
  EXPECT_EQ(status.missingCount, 0);
  EXPECT_EQ(status.trackCount, static_cast<std::int64_t>(paths.size()));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto back = library().track(ids[i]);
    ASSERT_TRUE(back) << cases[i].name;
    EXPECT_FALSE(back->missing) << cases[i].name;
    EXPECT_EQ(back->cue, 4.5) << cases[i].name;
  }
}

TEST_F(ScanTest, AFileThatAJobReadAgainDuringTheWalkIsNotReadOnceMore) {
  // The jobs between two files may change rows after the walk has read the stored states: here a
  // tag edit rewrites every other file and stores its new state, keeping the tempo.
  const auto paths = writeFiles(6);
  const fs::path spare = dir_.file("spare.wav");
  zel::test::writeAudioFile(spare, zel::test::tone(300, 220, 0.5f), zel::test::AudioFileType::wav);
  open();
  scanMusic();
  // From here the test calls the scan itself, on its own thread and with its own reader and hook.
  // The service goes first so that its worker does not use the same database meanwhile.
  service_.reset();
  auto opened = Database::open(databasePath());
  ASSERT_TRUE(opened) << opened.error();
  Database& writer = *opened;
  std::vector<fs::path> stored;
  for (const fs::path& path : paths) {
    // The service stores canonical paths, so a lookup by path needs the same form. It could miss
    // if the temporary folder is reached through a link.
    stored.push_back(fs::canonical(path));
    ASSERT_TRUE(writer.storeAnalysis(writer.trackIdByPath(stored.back()).value().value(), 126.0, {9}));
  }

  int reads = 0;
  const TagReader reader = [&](const fs::path& path) {
    ++reads;
    return tagsFromFileName(path);
  };
  bool edited = false;
  const ScanHook editAfterTheFirstFile = [&] {
    // `std::exchange` returns the old value, so the first call of the hook does the edit and later
    // calls return at once.
    if (std::exchange(edited, true)) return;
    for (const fs::path& path : stored) {
      fs::copy_file(spare, path, fs::copy_options::overwrite_existing);
      // Stores the new length and time of the file while keeping its tempo. A walk that trusted
      // the states it loaded at its start would see a different length, read the file once more
      // and drop the 126.
      ASSERT_TRUE(writer.rereadTrack(path, reader, Analysis::keep));
    }
  };
  std::atomic<std::uint64_t> scanned{0};
  std::atomic<std::uint64_t> updated{0};
  const std::atomic<bool> stop{false};
  const ScanOutcome outcome = scanFolders({fs::canonical(music())}, writer, reader, ScanCounters{scanned, updated},
                                          stop, editAfterTheFirstFile);
  EXPECT_EQ(outcome.firstMessage, "");
  EXPECT_EQ(scanned, paths.size());
  EXPECT_EQ(updated, 0u) << "every file was read by the edit only";
  // Six reads, one per file, come from the edit. The scan adds none: the file it came to first was
  // unchanged, and the others already match their stored state when it gets there.
  EXPECT_EQ(reads, static_cast<int>(paths.size()));
  for (const fs::path& path : stored) {
    const auto track = writer.track(writer.trackIdByPath(path).value().value()).value();
    EXPECT_EQ(track->bpm, 126.0) << path;
  }
}

TEST_F(ScanTest, TakesAudioFilesByNameAndWalksWithoutFollowingFolderLinks) {
  // `y.mp3` is a folder with an audio name. It must be walked like any other, giving `inner.wav`,
  // and not be taken for a track itself.
  const char* audio[] = {"Song.MP3", "a.Flac", "b.OGG", "c.wav", "y.mp3/inner.wav", "deep/er/d.mp3"};
  const char* other[] = {"d.mp3.part", "e.m4a", "f.aiff", ".mp3", "notes.txt", "y.mp3/cover.jpg"};
  for (const char* name : audio) writeFile(name);
  for (const char* name : other) fixtures::writeBytes((music() / name), "not scanned");
  // A link to a file is a file; a link to a folder (here: a loop) is not walked.
  fs::create_symlink(music() / "c.wav", music() / "link.wav");
  fs::create_directory_symlink(music(), music() / "deep" / "loop");
  open();
  const api::LibraryStatus status = scanMusic();

  std::set<fs::path> expected;
  const fs::path root = fs::canonical(music());
  for (const char* name : audio) expected.insert(root / name);
  expected.insert(root / "link.wav");
  EXPECT_EQ(storedPaths(), expected);
  // The six audio names plus `link.wav`. The link is stored under its own path beside `c.wav`, not
  // resolved to it; following the loop would add paths below `deep/loop`.
  EXPECT_EQ(status.scannedFiles, 7u);
  EXPECT_EQ(status.scanError, "");
}

TEST_F(ScanTest, AFileNameWithoutATextFormIsReportedAndTheScanGoesOn) {
  writeFile("before.wav");
  writeFile("Caf\xe9.wav");  // Latin-1, not UTF-8
  writeFile("after.wav");
  open();
  const api::LibraryStatus status = scanMusic();
  // The message shows the byte that cannot be converted as the four characters `\xe9`, so the
  // error is itself valid text.
  EXPECT_EQ(status.scanError,
            "cannot convert path " + fs::canonical(music()).string() + "/Caf\\xe9.wav: not valid UTF-8");
  EXPECT_EQ(status.trackCount, 2);
  // The file counts as scanned although it gets no track, hence three scanned and two stored.
  EXPECT_EQ(status.scannedFiles, 3u);
}

TEST_F(ScanTest, SkipsFoldersItMayNotEnter) {
  // Permission bits do not stop root, so the locked folder would be read and the expectation below
  // could not hold.
  if (geteuid() == 0) GTEST_SKIP() << "running as root: every folder may be entered";
  writeFile("open/a.wav");
  writeFile("locked/b.wav");
  ASSERT_EQ(chmod((music() / "locked").c_str(), 0), 0);
  open();
  const api::LibraryStatus status = scanMusic();
  // The rights are given back before the checks, so that the folder can be entered and removed
  // again even when a check fails.
  chmod((music() / "locked").c_str(), 0755);
  EXPECT_EQ(storedPaths(), (std::set<fs::path>{fs::canonical(music()) / "open/a.wav"}));
  EXPECT_EQ(status.scanError, "");
}

// A way to make a folder unreadable and the system's error text for it, which must end the scan
// error.
struct SpoiledFolder {
  const char* name;
  void (*spoil)(const fs::path& folder);
  const char* reason;
};

// GoogleTest finds this function by the type of the parameter and prints the name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SpoiledFolder& folder, std::ostream* out) { *out << folder.name; }

class UnreadableFolderTest : public ScanTest, public ::testing::WithParamInterface<SpoiledFolder> {};

// Five tracks are stored: three in `other` and two in the music folder. An unreadable folder tells
// nothing about its files, so its tracks must keep their state, cue points and playlist entries
// through both the scan and the removal of missing tracks.
TEST_P(UnreadableFolderTest, GivesTheScanErrorAndLeavesItsTracksAsTheyWere) {
  const fs::path other = dir_.file("other");
  fs::create_directories(other);
  const auto writeOther = [&](const char* name) {
    zel::test::writeAudioFile(other / name, zel::test::silence(64), zel::test::AudioFileType::wav);
  };
  for (const char* name : {"0.wav", "1.wav", "2.wav"}) writeOther(name);
  writeFile("kept.wav");
  writeFile("gone.wav");
  open();
  ASSERT_TRUE(library().addFolder(other));
  scanMusic();
  // Resolved while the folder still exists, because `fs::canonical` fails on a path that is gone.
  // The error message is expected to name this stored form.
  const fs::path stored = fs::canonical(other);
  const api::TrackId cued = idOf(other / "1.wav");
  library().setCuePoint(cued, 12.5);
  library().playlists().create("Set");
  // Playlist changes are queued, so the new playlist can be listed, and its id used below, only
  // once the worker is idle.
  waitIdle();
  const std::int64_t set = library().playlists().list().value().at(0).id;
  library().playlists().add(set, {cued, idOf(other / "2.wav")});
  waitIdle();

  // The drive is unplugged, and a file of the other folder is deleted: only that one is missing,
  // and removing the missing tracks takes none of the unreachable folder's.
  GetParam().spoil(other);
  fs::remove(music() / "gone.wav");
  library().rescan();
  api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.scanError, "cannot read folder " + stored.string() + ": " + GetParam().reason);
  EXPECT_EQ(status.missingCount, 1);
  EXPECT_FALSE(library().track(cued)->missing);
  library().removeMissing();
  status = waitIdle();
  // Five tracks less `gone.wav`. Had the scan marked the three unreachable tracks as missing, one
  // would be left.
  EXPECT_EQ(status.trackCount, 4);
  EXPECT_EQ(library().playlists().tracks(set).value().size(), 2u);

  // The drive is back with one file less: its folder is listed, so the file not there is missing.
  fs::remove_all(other);
  fs::create_directories(other);
  writeOther("1.wav");
  writeOther("0.wav");
  library().rescan();
  status = waitIdle();
  EXPECT_EQ(status.scanError, "");
  // The missing one is now `2.wav`, which was not written again.
  EXPECT_EQ(status.missingCount, 1);
  EXPECT_TRUE(library().track(idOf(other / "0.wav")));
  const auto back = library().track(cued);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->missing);
  EXPECT_EQ(back->cue, 12.5);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnreadableFolderTest,
    ::testing::Values(
        SpoiledFolder{"deleted", [](const fs::path& folder) { fs::remove_all(folder); }, "No such file or directory"},
        SpoiledFolder{"replaced_by_a_file",
                      [](const fs::path& folder) {
                        fs::remove_all(folder);
                        fixtures::writeBytes(folder, "");
                      },
                      "Not a directory"}),
    [](const ::testing::TestParamInfo<SpoiledFolder>& info) { return std::string(info.param.name); });

// No stored music folder covers this track, so the scan has to look at the folder the file lies
// in. The same missing file is judged twice, first without that folder and then with it.
TEST_F(ScanTest, ATrackOutsideTheFoldersIsJudgedByTheFolderOfItsFile) {
  // A playlist added a file that lies outside the music folders.
  const fs::path outside = dir_.file("outside");
  fs::create_directories(outside);
  zel::test::writeAudioFile(outside / "x.wav", zel::test::silence(64), zel::test::AudioFileType::wav);
  fixtures::writeBytes(dir_.file("list.m3u"), (outside / "x.wav").string() + "\n");
  open();
  library().playlists().importM3u(dir_.file("list.m3u"));
  scanMusic();
  ASSERT_EQ(library().status().trackCount, 1);

  fs::remove_all(outside);
  library().rescan();
  EXPECT_EQ(waitIdle().missingCount, 0) << "its folder is gone: the track stays as it was";
  fs::create_directories(outside);
  library().rescan();
  EXPECT_EQ(waitIdle().missingCount, 1) << "its folder is there, the file is not";
}

TEST_F(ScanTest, AFolderAddedDuringTheMissingCheckDoesNotWaitForIt) {
  constexpr int tracks = 10000;  // enough that the check outlasts the polls below by far
  const fs::path present = fs::canonical(writeFile("present.wav"));
  api::TrackId presentId = api::TrackId::none;
  {
    // A large library whose files are gone from a folder that is still there, and one file that is.
    Database side = observer();
    // The rows are written before the service opens, which gives a large library without creating
    // 10000 files.
    ASSERT_TRUE(side.addFolder(fs::canonical(music())));
    ASSERT_TRUE(side.upsertTrack(present, fileInfo(present).value(), TrackTags{}, Analysis::drop));
    presentId = api::TrackId{side.trackIdByPath(present).value().value()};
    // One transaction around the inserts; otherwise each would be committed on its own, which is
    // far slower.
    ASSERT_TRUE(side.connection().exec("BEGIN"));
    for (int i = 0; i < tracks; ++i) {
      ASSERT_TRUE(side.upsertTrack(fs::canonical(music()) / ("gone " + std::to_string(i) + ".wav"), {1, 1},
                                   TrackTags{"A", "T", "", "", 0, 0}, Analysis::drop));
    }
    ASSERT_TRUE(side.connection().exec("COMMIT"));
  }
  Gate writing;
  onWrite_ = [&](const fs::path&, const api::LibraryTagChange&) -> std::expected<void, std::string> {
    writing.open();
    EXPECT_TRUE(release_.waitFor());
    return {};
  };
  open();
  library().rescan();

  // Once the check has committed its first batch, a change queued now runs inside the check
  // and holds it there.
  Database reader = observer();
  // The count comes from another connection, so reaching a full batch proves that the check has
  // committed once and is under way.
  ASSERT_TRUE(eventually([&] { return reader.missingCount().value() >= scanBatchFiles; }));
  library().updateTags(presentId, {.genre = "House"});
  ASSERT_TRUE(writing.waitFor());

  const fs::path more = dir_.file("more");
  fs::create_directories(more);
  const auto added = library().addFolder(more);
  EXPECT_TRUE(added) << added.error();
  // Guards the premise: if the check had already marked all 10000 tracks, adding the folder would
  // have had nothing to wait for and the test would prove nothing.
  EXPECT_LT(reader.missingCount().value(), tracks) << "the check was still running";
  release_.open();
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.missingCount, tracks);
  EXPECT_EQ(status.lastError, "");
  EXPECT_EQ(library().folders().size(), 2u);
}

TEST_F(ScanTest, AFolderAddedDuringAScanLosesNothing) {
  writeFiles(250);
  const fs::path more = dir_.file("more");
  for (int i = 0; i < 10; ++i) {
    fs::create_directories(more);
    zel::test::writeAudioFile(more / (std::to_string(i) + ".wav"), zel::test::silence(64),
                              zel::test::AudioFileType::wav);
  }
  Gate reached;
  Gate added;
  // The first file of the second batch has been looked up (its read has begun) when the folder
  // goes in. The scan holds the write lock, so the insert waits; the file waits for it a while
  // only. By the next file the scan has let the insert in: it does not wait for the batch.
  onRead_ = [&](const fs::path&, int call) {
    if (call == 101) {
      reached.open();
      // The wait is limited because the insert cannot finish while the scan, stopped here, holds
      // the write lock. Waiting without a limit would have both sides wait for each other.
      added.waitFor(std::chrono::milliseconds(300));
    }
    if (call == 102) {
      EXPECT_TRUE(added.waitFor()) << "the folder insert waited for the whole batch";
    }
  };
  open();
  ASSERT_TRUE(library().addFolder(music()));
  ASSERT_TRUE(reached.waitFor());
  const auto inserted = library().addFolder(more);
  // Opened before the result is checked, so that the hook is not left waiting when the insert
  // failed.
  added.open();
  ASSERT_TRUE(inserted) << inserted.error();

  // The scan that the new folder requested finds only the new folder's files to add: the first
  // scan dropped none of its own.
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.trackCount, 260);
  // The counter belongs to the last scan, which read the ten new files. Together with 260 reads in
  // total this shows that no file was read twice.
  EXPECT_EQ(status.updatedFiles, 10u);
  EXPECT_EQ(tagReads_, 260);
  EXPECT_EQ(status.scanError, "");
  EXPECT_EQ(status.lastError, "");
  EXPECT_EQ(library().folders().size(), 2u);
}

TEST_F(ScanTest, AChangeQueuedDuringAScanRunsBetweenTwoFiles) {
  writeFiles(120);
  Gate reached;
  Gate posted;
  std::uint64_t revisionAfter51 = 0;
  std::int64_t tracksAfter51 = 0;
  onRead_ = [&](const fs::path&, int call) {
    // The worker stands in the read of file 50 until the playlist job is queued, so the job is
    // certain to be waiting when that file is done.
    if (call == 50) {
      reached.open();
      EXPECT_TRUE(posted.waitFor());
    }
    if (call == 51) {
      const api::LibraryStatus status = library().status();
      // Taken as the read of file 51 begins, before that file is stored. A count of 50 therefore
      // means the open batch was committed early, at half its size, to let the job run.
      revisionAfter51 = status.revision;
      tracksAfter51 = status.trackCount;
    }
  };
  open();
  ASSERT_TRUE(library().addFolder(music()));
  ASSERT_TRUE(reached.waitFor());
  library().playlists().create("Mid-scan");
  posted.open();
  waitIdle();
  EXPECT_EQ(revisionAfter51, 1u) << "the change ran after file 50, before the scan ended";
  EXPECT_EQ(tracksAfter51, 50) << "the files before the change were committed first";
  EXPECT_EQ(library().playlists().list().value().size(), 1u);
  // One for the playlist and one for the scan; interrupting the scan does not count as an extra
  // one.
  EXPECT_EQ(library().status().revision, 2u);
}

TEST_F(ScanTest, TwoRescansDuringAScanGiveOneMoreScan) {
  writeFiles(10);
  Gate reached;
  onRead_ = [&](const fs::path&, int call) {
    if (call != 5) return;
    reached.open();
    EXPECT_TRUE(release_.waitFor());
  };
  open();
  ASSERT_TRUE(library().addFolder(music()));
  ASSERT_TRUE(reached.waitFor());
  library().rescan();
  library().rescan();
  release_.open();
  // status().scanning stays set from the first scan through the requested one.
  const api::LibraryStatus status = waitIdle();
  // The first scan and one more. Had both requests been kept apart, there would be three scans and
  // a revision of 3.
  EXPECT_EQ(status.revision, 2u);
  EXPECT_EQ(status.scannedFiles, 10u) << "the last scan visited every file";
  EXPECT_EQ(status.updatedFiles, 0u);
  EXPECT_EQ(tagReads_, 10);
}

TEST_F(ScanTest, DestroyingTheServiceEndsTheScanWithinOneFile) {
  writeFiles(300);
  Gate reached;
  onRead_ = [&](const fs::path&, int call) {
    if (call != 150) return;
    reached.open();
    EXPECT_TRUE(release_.waitFor());
  };
  open();
  ASSERT_TRUE(library().addFolder(music()));
  ASSERT_TRUE(reached.waitFor());
  // Destroyed on another thread because the destructor has to wait for the worker, which is held
  // in the hook until `release_` opens below. On this thread the two would wait for each other.
  std::thread closing([&] { service_.reset(); });
  // Not a measurement: only gives the destructor time to set its stop flag first.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  release_.open();
  closing.join();
  EXPECT_EQ(tagReads_, 150);
  Database side = observer();
  // The first hundred and the half-filled second batch, including the file whose read was held
  // while the service was closing.
  EXPECT_EQ(side.trackCount().value(), 150) << "the files scanned before the stop are committed";
  // A scan that was stopped has not seen the whole folder, so it must not mark tracks as missing.
  EXPECT_EQ(side.missingCount().value(), 0);
}

}  // namespace
}  // namespace zel::core::library
