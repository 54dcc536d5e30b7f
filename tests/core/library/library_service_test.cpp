// The library service on a real database and real files: opening, queued changes and what the
// status shows of them, playlists, shut-down, and the analysis of real audio through the service.

#include "core/library/library_service.h"
#include "core/library/folder_scan.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/core/library/test_files.h"
#include "tests/core/library/test_service.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;
using fixtures::eventually;
using fixtures::Gate;

// Samples per second of the test audio: `30 * rate` samples make thirty seconds. The tempos
// expected below depend on it.
constexpr std::uint32_t rate = 44100;

TEST(LibraryServiceOpen, CreatesTheDatabaseFolderOrSaysWhyItCannot) {
  zel::test::TempDir dir;
  // Neither `data` nor `zel` exists yet, so opening has to create more than one level of folders.
  const fs::path nested = dir.file("data") / "zel" / "library.db";
  auto opened = LibraryService::open(nested);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_TRUE(fs::exists(nested));
  // Closes the first service before the failing cases begin.
  opened->reset();

  // A plain file stands where a parent folder is needed, so creating the folder fails and the
  // message carries the system's reason.
  fixtures::writeBytes(dir.file("plain file"), "");
  const auto refused = LibraryService::open(dir.file("plain file") / "zel" / "library.db");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot create " + (dir.file("plain file") / "zel").string() + ": Not a directory");

  const auto folderAsDatabase = LibraryService::open(dir.file("data"));
  ASSERT_FALSE(folderAsDatabase);
  // `rfind` with position 0 tests whether the message starts with this text. The reason after the
  // colon is left open.
  EXPECT_EQ(folderAsDatabase.error().rfind("cannot open library database " + dir.file("data").string() + ": ", 0), 0u)
      << folderAsDatabase.error();
}

// Adds a scanned library and the lookups by playlist that the tests below share. Since changes are
// queued, a test has to call `waitIdle` before it reads back what it has just changed.
class LibraryServiceTest : public fixtures::ServiceTest {
 protected:
  // A scanned library of `count` files; returns their track ids in file order.
  std::vector<api::TrackId> scanFiles(int count) {
    std::vector<fs::path> paths;
    for (int i = 0; i < count; ++i) paths.push_back(writeFile("track " + std::to_string(i) + ".wav"));
    // Opens the service only when the test has not done so, which also lets a test close it,
    // delete the database and call this again.
    if (!service_) open();
    scanMusic();
    std::vector<api::TrackId> ids;
    // Ids are looked up path by path, so `ids[i]` belongs to `track i.wav` whatever order the scan
    // took.
    for (const auto& path : paths) ids.push_back(idOf(path));
    return ids;
  }

  // Expects the playlist to be stored already. For an unknown name it records a failure and
  // returns 0, so the test goes on but cannot pass.
  std::int64_t playlistId(const std::string& name) {
    const auto listed = library().playlists().list().value();
    for (const auto& info : listed)
      if (info.name == name) return info.id;
    ADD_FAILURE() << "no playlist " << name;
    return 0;
  }

  // Keeps the order of the playlist and repeats a track that is in it more than once, which the
  // checks of entry edits need.
  std::vector<api::TrackId> entries(std::int64_t playlist) {
    std::vector<api::TrackId> ids;
    const auto tracks = library().playlists().tracks(playlist).value();
    for (const auto& track : tracks) ids.push_back(track.id);
    return ids;
  }
};

// A refusal comes back from the call itself. It leaves the revision at 0, while a folder that is
// known already is accepted and scanned again without being stored twice.
TEST_F(LibraryServiceTest, AddFolderTakesOnlyFoldersAndAlwaysRequestsAScan) {
  open();
  writeFile("a.wav");
  const fs::path file = music() / "a.wav";
  for (const fs::path& wrong : {dir_.file("nowhere"), file}) {
    const auto refused = library().addFolder(wrong);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "not a folder: " + wrong.string());
  }
  EXPECT_EQ(library().status().revision, 0u);

  scanMusic();
  // The same folder again, through a path that is not yet canonical.
  ASSERT_TRUE(library().addFolder(music() / "." / ".." / "music"));
  // The scan may already be over when the status is read, so it shows in the revision that
  // every finished scan raises.
  const api::LibraryStatus status = waitIdle();
  // The first scan and the one requested by adding the same folder again.
  EXPECT_EQ(status.revision, 2u);
  EXPECT_EQ(library().folders(), std::vector<fs::path>{fs::canonical(music())});
}

// The worker is held inside a tag write, which makes the states in between visible: a job counts
// as pending from the call that queues it until it is done, and the revision moves only when it
// has finished.
TEST_F(LibraryServiceTest, AJobHeldInTheWorkerShowsAsPendingThenRaisesTheRevision) {
  const auto ids = scanFiles(1);
  Gate writing;
  onWrite_ = [&](const fs::path&, const api::LibraryTagChange&) -> std::expected<void, std::string> {
    writing.open();
    EXPECT_TRUE(release_.waitFor());
    return {};
  };
  const std::uint64_t before = library().status().revision;
  library().updateTags(ids[0], api::LibraryTagChange{.artist = "New"});
  // Holds whether or not the worker has taken the job yet, because both queued and running jobs
  // count.
  EXPECT_EQ(library().status().pendingJobs, 1u);
  ASSERT_TRUE(writing.waitFor());
  EXPECT_EQ(library().status().pendingJobs, 1u) << "the running job counts";
  library().playlists().create("Queued");
  EXPECT_EQ(library().status().pendingJobs, 2u);
  EXPECT_EQ(library().status().revision, before);

  release_.open();
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.pendingJobs, 0u);
  // One for the tag change and one for the playlist.
  EXPECT_EQ(status.revision, before + 2);
  EXPECT_EQ(status.lastError, "");
  // One read by the scan and one after the tag write, which brings the row in line with the
  // changed file.
  EXPECT_EQ(tagReads_, 2) << "the file was read again after its tags were written";
}

TEST_F(LibraryServiceTest, AFailingJobSetsLastErrorAndTheNextSuccessClearsIt) {
  const auto ids = scanFiles(1);
  library().playlists().create("Mix");
  library().playlists().create("Other");
  waitIdle();
  onWrite_ = [](const fs::path& path, const api::LibraryTagChange&) -> std::expected<void, std::string> {
    // Stands in for a tag writer that fails, for the one file of this library.
    if (path.filename() == "track 0.wav") return std::unexpected("cannot write tags of x: the file cannot be saved");
    return {};
  };

  // A job that must fail and the exact message the status has to show for it.
  struct Case {
    const char* name;
    std::function<void(LibraryService&)> fail;
    std::string message;
  };
  // Far above the ids a library with one file hands out, so no track has it.
  const api::TrackId gone{999};
  const std::int64_t other = playlistId("Other");
  const Case cases[] = {
      {"a name in use", [](LibraryService& l) { l.playlists().create("Mix"); },
       "a playlist named Mix exists already"},
      {"renamed to a name in use", [&](LibraryService& l) { l.playlists().rename(other, "Mix"); },
       "a playlist named Mix exists already"},
      {"tags of a track no longer there", [&](LibraryService& l) { l.updateTags(gone, {.title = "T"}); },
       "cannot write tags: track 999 is no longer in the library"},
      {"a track no longer there scanned again", [&](LibraryService& l) { l.rescanTrack(gone); },
       "cannot scan again: track 999 is no longer in the library"},
      {"the tag writer fails", [&](LibraryService& l) { l.updateTags(ids[0], {.title = "T"}); },
       "cannot write tags of x: the file cannot be saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = library().status().revision;
    // Taken anew for each case, so that a reread after a failed job would show up in the case that
    // caused it.
    const int reads = tagReads_;
    c.fail(library());
    api::LibraryStatus status = waitIdle();
    EXPECT_EQ(status.lastError, c.message);
    EXPECT_EQ(status.revision, before) << "a failed job does not raise the revision";
    EXPECT_EQ(tagReads_, reads) << "nothing was read again";

    // This success between the cases clears the error. The next case then starts from an empty
    // `lastError` and cannot pass on the message of the one before.
    library().playlists().rename(other, "Other");  // succeeds, changing nothing
    status = waitIdle();
    EXPECT_EQ(status.lastError, "");
    EXPECT_EQ(status.revision, before + 1);
  }
  EXPECT_EQ(library().playlists().list().value().size(), 2u);
  // The one write is that of the last case. The change to track 999 failed before it reached the
  // tag writer.
  EXPECT_EQ(tagWrites_, 1) << "no file of a removed track was written";
}

// These calls return plain values or nothing, so a failed query looks like an empty answer to the
// caller. The status is where the cause has to appear.
TEST_F(LibraryServiceTest, AFailedReadOfTheInterfaceReachesLastError) {
  const struct {
    const char* what;
    // Damages the schema so that the read under test fails while the service stays open.
    const char* spoil;  // run on a connection of its own
    std::function<void(LibraryService&, api::TrackId)> read;
    std::string message;
  } cases[] = {
      {"a waveform", "DROP TABLE waveforms", [](LibraryService& l, api::TrackId id) { EXPECT_TRUE(l.waveform(id).empty()); },
       "database query failed: no such table: waveforms"},
      {"the folders", "DROP TABLE folders", [](LibraryService& l, api::TrackId) { EXPECT_TRUE(l.folders().empty()); },
       "database query failed: no such table: folders"},
      {"analysing a track", "ALTER TABLE tracks RENAME COLUMN analyzed TO done",
       [](LibraryService& l, api::TrackId id) { l.analyze(id); }, "database query failed: no such column: analyzed"},
      {"analysing all", "ALTER TABLE tracks RENAME COLUMN analyzed TO done",
       [](LibraryService& l, api::TrackId) { l.analyzeAll(); }, "database query failed: no such column: analyzed"},
      {"a track", "ALTER TABLE tracks RENAME COLUMN analyzed TO done",
       [](LibraryService& l, api::TrackId id) { EXPECT_FALSE(l.track(id)); },
       "database query failed: no such column: t.analyzed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    service_.reset();
    // The damage is permanent, so each case starts with a new database. The write-ahead log and
    // its index go as well, since they belong to the deleted file; the service is closed first
    // because it holds them open.
    for (const char* file : {"library.db", "library.db-wal", "library.db-shm"}) fs::remove(dir_.file(file));
    const api::TrackId id = scanFiles(1).at(0);
    // Done after the scan, which needs the intact tables. The service's own connections meet the
    // changed schema at their next statement.
    ASSERT_TRUE(Database::open(databasePath()).value().connection().exec(c.spoil));
    const std::uint64_t before = library().status().revision;
    c.read(library(), id);
    // Analysing all reads on the worker: its failure comes once the worker has run it.
    const api::LibraryStatus status = waitIdle();
    EXPECT_EQ(status.lastError, c.message);
    EXPECT_EQ(status.revision, before) << "nothing was analysed and stored";
  }
}

// The trigger inserts a reference to track -1, which does not exist. As the constraint is
// deferred, the update itself succeeds and the failure comes at the end, with the transaction
// still open. If it stayed open, the next job would run inside it and its change would not be
// committed.
TEST_F(LibraryServiceTest, AJobThatLeavesATransactionOpenIsRolledBackBeforeTheNext) {
  const auto ids = scanFiles(1);
  // A constraint that only the end of a transaction checks: rereading the track fails at the
  // release of its savepoint, which leaves the transaction open.
  ASSERT_TRUE(Database::open(databasePath()).value().connection().exec(
      "CREATE TABLE trap (track_id INTEGER REFERENCES tracks (id) DEFERRABLE INITIALLY DEFERRED);"
      "CREATE TRIGGER trap_update AFTER UPDATE OF file_name ON tracks BEGIN INSERT INTO trap VALUES (-1); END;"));
  library().rescanTrack(ids[0]);
  EXPECT_EQ(waitIdle().lastError, "database command failed: FOREIGN KEY constraint failed");

  // The next job commits on its own instead of joining a transaction that never commits.
  library().playlists().create("After");
  EXPECT_EQ(waitIdle().lastError, "");
  // A separate connection sees committed data only. Asking the service instead could show a
  // playlist that is still inside an open transaction.
  auto other = Database::open(databasePath());
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(other->playlists().list().value().size(), 1u);
  EXPECT_EQ(other->track(api::toNumber(ids[0])).value()->path, library().track(ids[0])->path);
}

// The cases build on each other: each starts from the entries the one before left, so changing or
// moving a row of the table changes what the later ones must expect.
TEST_F(LibraryServiceTest, EntryEditsWriteOnlyWhatChangesAndCountEverySuccess) {
  const auto ids = scanFiles(4);
  library().playlists().create("Set");
  waitIdle();
  const std::int64_t set = playlistId("Set");

  struct Case {
    const char* name;
    std::function<void(api::Playlists&)> edit;
    std::vector<api::TrackId> after;
  };
  // The target of a move is the position the entry has afterwards. From {2, 0, 2}, moving 0 to 2
  // takes out the first entry, leaving {0, 2}, and puts it at index 2, giving {0, 2, 2}. An index
  // past the end, on either side of a move, changes nothing.
  const Case cases[] = {
      {"add appends in the given order", [&](api::Playlists& p) { p.add(set, {ids[2], ids[0], ids[2]}); },
       {ids[2], ids[0], ids[2]}},
      {"add of nothing", [&](api::Playlists& p) { p.add(set, {}); }, {ids[2], ids[0], ids[2]}},
      {"move toward the back", [&](api::Playlists& p) { p.moveEntry(set, 0, 2); }, {ids[0], ids[2], ids[2]}},
      {"move toward the front", [&](api::Playlists& p) { p.moveEntry(set, 2, 0); }, {ids[2], ids[0], ids[2]}},
      {"move onto itself", [&](api::Playlists& p) { p.moveEntry(set, 1, 1); }, {ids[2], ids[0], ids[2]}},
      {"move from past the end", [&](api::Playlists& p) { p.moveEntry(set, 3, 0); }, {ids[2], ids[0], ids[2]}},
      {"move to past the end", [&](api::Playlists& p) { p.moveEntry(set, 0, 3); }, {ids[2], ids[0], ids[2]}},
      {"remove an entry", [&](api::Playlists& p) { p.removeEntry(set, 1); }, {ids[2], ids[2]}},
      {"remove past the end", [&](api::Playlists& p) { p.removeEntry(set, 2); }, {ids[2], ids[2]}},
      {"add a track removed meanwhile with another", [&](api::Playlists& p) { p.add(set, {api::TrackId{12345}, ids[3]}); },
       {ids[2], ids[2], ids[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = library().status().revision;
    c.edit(library().playlists());
    const api::LibraryStatus status = waitIdle();
    EXPECT_EQ(status.lastError, "");
    // An edit that changes nothing still ends as a success, so it raises the revision by one like
    // the others.
    EXPECT_EQ(status.revision, before + 1);
    EXPECT_EQ(entries(set), c.after);
  }
}

TEST_F(LibraryServiceTest, PlaylistsAreCreatedRenamedAndRemoved) {
  open();
  library().playlists().create("b side");
  library().playlists().create("A side");
  waitIdle();
  std::vector<std::string> names;
  const auto before = library().playlists().list().value();
  for (const auto& info : before) names.push_back(info.name);
  // The list is ordered by name and not by creation: `b side` was created first.
  EXPECT_EQ(names, (std::vector<std::string>{"A side", "b side"}));

  library().playlists().rename(playlistId("b side"), "C side");
  library().playlists().remove(playlistId("A side"));
  waitIdle();
  const auto listed = library().playlists().list().value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "C side");
  // Two created, one renamed, one removed.
  EXPECT_EQ(library().status().revision, 4u);
}

TEST_F(LibraryServiceTest, CuePointsAndMissingTracks) {
  const auto ids = scanFiles(3);
  library().setCuePoint(ids[0], 12.5);
  library().setCuePoint(ids[1], 3.0);
  // An empty value clears the cue point. Jobs run in the order they were queued, so this one takes
  // effect after the 3.0.
  library().setCuePoint(ids[1], std::nullopt);
  library().setCuePoint(api::TrackId{777}, 1.0);  // no longer there: nothing happens, nothing is reported
  api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  EXPECT_EQ(library().track(ids[0])->cue, 12.5);
  EXPECT_FALSE(library().track(ids[1])->cue);

  // Deleting the file alone changes nothing in the library. A scan has to mark the track as
  // missing before it can be removed.
  fs::remove(music() / "track 2.wav");
  library().rescan();
  status = waitIdle();
  EXPECT_EQ(status.missingCount, 1);
  EXPECT_TRUE(library().track(ids[2])->missing);
  library().removeMissing();
  status = waitIdle();
  EXPECT_EQ(status.trackCount, 2);
  EXPECT_EQ(status.missingCount, 0);
  // The id is no longer known, and asking for it gives an empty result.
  EXPECT_FALSE(library().track(ids[2]));
}

// Unlike a running scan, which ends early, queued changes are the user's work and must be stored
// before the service is gone. The worker is held in the first job so that four more are certain to
// be waiting when the destructor starts.
TEST_F(LibraryServiceTest, DestroyingTheServiceRunsTheJobsStillQueued) {
  const auto ids = scanFiles(1);
  Gate writing;
  onWrite_ = [&](const fs::path&, const api::LibraryTagChange&) -> std::expected<void, std::string> {
    writing.open();
    EXPECT_TRUE(release_.waitFor());
    return {};
  };
  library().updateTags(ids[0], {.genre = "House"});
  ASSERT_TRUE(writing.waitFor());
  for (const char* name : {"One", "Two", "Three"}) library().playlists().create(name);
  library().setCuePoint(ids[0], 42.0);
  // The destructor waits for the worker, which waits for `release_`. Calling it on this thread
  // would leave nobody to open the gate.
  std::thread closing([&] { service_.reset(); });
  // Not a measurement: only lets the destructor set its stop flag while the jobs wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  release_.open();
  closing.join();

  // The service is gone, so the result is read from the database file: three playlists and the cue
  // point, from all four waiting jobs.
  auto reopened = Database::open(databasePath());
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(reopened->playlists().list().value().size(), 3u);
  EXPECT_EQ(reopened->track(api::toNumber(ids[0])).value()->cue, 42.0);
}

// ---- Analysis through the service ----

class ServiceAnalysisTest : public LibraryServiceTest {
 protected:
  // Writes over a file of the same name, which the tests below use to replace the audio of a track
  // that is already in the library.
  fs::path writeAudio(const std::string& name, const zel::test::TestAudio& audio) {
    const fs::path path = music() / name;
    zel::test::writeAudioFile(path, audio, zel::test::AudioFileType::wav);
    return path;
  }

  // A track that is not in the library counts as not analysed.
  bool analyzed(api::TrackId id) {
    const auto track = library().track(id);
    return track && track->analyzed;
  }
};

TEST_F(ServiceAnalysisTest, StoresTheTempoAndWaveformOfALoadedTrack) {
  const fs::path clicks = writeAudio("clicks.wav", zel::test::clicks(30 * rate, 120));
  open();
  scanMusic();
  const api::TrackId id = idOf(clicks);
  library().analyze(id);
  EXPECT_EQ(library().status().pendingAnalyses, 1u);
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  const auto track = library().track(id);
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->analyzed);
  ASSERT_TRUE(track->bpm);
  EXPECT_NEAR(*track->bpm, 120, 0.05);
  // The length depends on the audio: thirty seconds give 1024 values here, while the two-second
  // file of the next test gives 87.
  EXPECT_EQ(library().waveform(id).size(), 1024u);

  // Analysed: neither a load nor analyse-all queues it again. The analyse-all job is the only
  // change that follows: an analysis would have stored its result as one more.
  const std::uint64_t before = library().status().revision;
  library().analyze(id);
  // The track is recognised as analysed in the call itself, so nothing is queued.
  EXPECT_EQ(library().status().pendingAnalyses, 0u);
  library().analyzeAll();
  EXPECT_EQ(waitIdle().revision, before + 1) << "nothing was analysed and stored again";
}

// Failing to find something is a result too. Both files are marked as analysed; without that,
// analyse-all would take them up again each time. Here `broken.mp3` gives neither tempo nor
// waveform, while `short.wav` gives a waveform but is too short for a tempo.
TEST_F(ServiceAnalysisTest, ABrokenFileIsStoredAsAnalysedWithoutTempoOrWaveform) {
  fixtures::writeBytes(music() / "broken.mp3", "no audio in here");
  writeAudio("short.wav", zel::test::clicks(2 * rate, 120));
  open();
  scanMusic();
  library().analyzeAll();
  const api::LibraryStatus status = waitIdle();
  // A file that cannot be decoded is a property of the file, not a failed job.
  EXPECT_EQ(status.lastError, "") << "the decoder's message is not reported";
  const api::TrackId broken = idOf(music() / "broken.mp3");
  const auto track = library().track(broken);
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->analyzed);
  EXPECT_FALSE(track->bpm);
  EXPECT_EQ(library().waveform(broken), std::vector<std::uint8_t>{});
  const api::TrackId shortTrack = idOf(music() / "short.wav");
  EXPECT_TRUE(analyzed(shortTrack));
  EXPECT_FALSE(library().track(shortTrack)->bpm);
  EXPECT_EQ(library().waveform(shortTrack).size(), 87u);

  const std::uint64_t before = status.revision;
  library().analyzeAll();
  EXPECT_EQ(waitIdle().revision, before + 1) << "neither is offered again: only the analyse-all job ran";
}

// A file that cannot be opened is treated differently from one that cannot be decoded: it stays
// not analysed, so that a later analyse-all tries it again. Marking it would lose the tempo of
// every track on a drive that was unplugged at the wrong moment.
TEST_F(ServiceAnalysisTest, AFileThatCannotBeReadStoresNothingAndIsAnalysedOnceItIsBack) {
  const fs::path drive = dir_.file("drive");
  fs::create_directories(drive);
  zel::test::writeAudioFile(drive / "clicks.wav", zel::test::clicks(10 * rate, 128), zel::test::AudioFileType::wav);
  open();
  ASSERT_TRUE(library().addFolder(drive));
  waitIdle();
  const api::TrackId id = idOf(drive / "clicks.wav");

  // The drive is gone while everything is analysed.
  fs::rename(drive, dir_.file("unplugged"));
  library().analyzeAll();
  api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  auto track = library().track(id);
  ASSERT_TRUE(track);
  EXPECT_FALSE(track->analyzed);
  EXPECT_FALSE(track->bpm);

  fs::rename(dir_.file("unplugged"), drive);
  library().analyzeAll();
  status = waitIdle();
  track = library().track(id);
  EXPECT_TRUE(track->analyzed) << "it is offered again";
  ASSERT_TRUE(track->bpm);
  EXPECT_NEAR(*track->bpm, 128, 0.1);
}

// The result of an analysis is stored by a job, so the file can change between the analysis and
// the storing. Here the row is updated in exactly that gap, and the waiting result must be
// discarded without an error.
TEST_F(ServiceAnalysisTest, TheAnalysisOfAFileThatAScanReadAgainIsNotStored) {
  const fs::path path = writeAudio("clicks.wav", zel::test::clicks(10 * rate, 128));
  const fs::path otherPath = writeAudio("other.wav", zel::test::silence(64));
  open();
  scanMusic();
  const api::TrackId id = idOf(path);
  const api::TrackId other = idOf(otherPath);

  // The worker is held while the analysis of the file as it is now finishes and queues its result.
  Gate writing;
  onWrite_ = [&](const fs::path&, const api::LibraryTagChange&) -> std::expected<void, std::string> {
    writing.open();
    EXPECT_TRUE(release_.waitFor());
    return {};
  };
  // A tag change to the other track occupies the worker. Analysis runs on a thread of its own and
  // can finish meanwhile.
  library().updateTags(other, {.genre = "Ambient"});
  ASSERT_TRUE(writing.waitFor());
  library().analyze(id);
  ASSERT_TRUE(eventually([&] { return library().status().pendingAnalyses == 0; }));
  // The held tag change and the finished analysis, whose result waits to be stored.
  ASSERT_EQ(library().status().pendingJobs, 2u);

  // Meanwhile the file is replaced, and a scan reads it again (here through a connection of its own).
  writeAudio("clicks.wav", zel::test::silence(12 * rate));
  {
    Database side = Database::open(databasePath()).value();
    std::atomic<std::uint64_t> scanned{0};
    std::atomic<std::uint64_t> updated{0};
    // The worker is held, so the scan of this one file is called directly. Twelve seconds of audio
    // in place of ten change the length, so the file is seen as changed even if the times were
    // equal.
    ASSERT_TRUE(scanFile(fs::canonical(path), side, tagsFromFileName, ScanCounters{scanned, updated}));
    // Confirms that the file was read again, which is what makes the waiting result outdated.
    ASSERT_EQ(updated, 1u);
  }
  release_.open();
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  const auto track = library().track(id);
  ASSERT_TRUE(track);
  EXPECT_FALSE(track->analyzed) << "the tempo of the file before is not stored over the new one";
  EXPECT_FALSE(track->bpm);
  EXPECT_EQ(library().waveform(id), std::vector<std::uint8_t>{});
}

// Analyses run one at a time. The long files give the test time to load the last track while the
// first is still being analysed.
TEST_F(ServiceAnalysisTest, ALoadedTrackIsAnalysedBeforeTheTracksQueuedAheadOfIt) {
  // Three long tracks queued by analyse-all, then a short one loaded into a deck: it is
  // analysed right after the long track already running.
  std::vector<fs::path> paths;
  for (int i = 0; i < 3; ++i) paths.push_back(writeAudio("long " + std::to_string(i) + ".wav", zel::test::clicks(40 * rate, 125)));
  paths.push_back(writeAudio("loaded.wav", zel::test::clicks(9 * rate, 125)));
  open();
  scanMusic();
  std::vector<api::TrackId> ids;
  for (const auto& path : paths) ids.push_back(idOf(path));

  library().analyzeAll();
  ASSERT_TRUE(eventually([&] {
    const api::LibraryStatus status = library().status();
    // No job left means analyse-all has queued its tracks, and four pending means that none of
    // them is finished yet.
    return status.pendingJobs == 0 && status.pendingAnalyses == 4;
  })) << "the worker queued all four";
  library().analyze(ids[3]);
  // Loading a track that is waiting moves it to the front of the queue instead of adding it a
  // second time, so the count stays at four.
  EXPECT_EQ(library().status().pendingAnalyses, 4u) << "the loaded track is not queued twice";
  ASSERT_TRUE(eventually([&] { return analyzed(ids[3]); }));
  // Adds up three truth values to count the long tracks that are done. If the loaded track had
  // kept its place at the end, all three would be.
  const int longOnesDone = analyzed(ids[0]) + analyzed(ids[1]) + analyzed(ids[2]);
  EXPECT_LE(longOnesDone, 1) << "only the track running when it was loaded came before it";
  waitIdle();
}

TEST_F(ServiceAnalysisTest, RescanningATrackReadsItAgainAndAnalysesItAgain) {
  const fs::path path = writeAudio("clicks.wav", zel::test::clicks(10 * rate, 128));
  open();
  scanMusic();
  const api::TrackId id = idOf(path);
  library().analyze(id);
  waitIdle();
  ASSERT_TRUE(library().track(id)->bpm);

  // Different audio under the same name: the old tempo must not survive.
  writeAudio("clicks.wav", zel::test::silence(10 * rate));
  // Reads the file again and also has it analysed again, without a call to `analyze`: the checks
  // below find the track analysed.
  library().rescanTrack(id);
  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  // The scan and the rescan of the track.
  EXPECT_EQ(tagReads_, 2);
  const auto track = library().track(id);
  EXPECT_TRUE(track->analyzed);
  EXPECT_FALSE(track->bpm);
  const auto waveform = library().waveform(id);
  // Silence gives zeros throughout. A value from the clicks left over in the waveform would make
  // the count smaller than the size.
  EXPECT_EQ(std::count(waveform.begin(), waveform.end(), 0), static_cast<long>(waveform.size()));
}

// The removal and the result of the analysis wait in that order, so the result arrives for a row
// that is gone. That is no error for the user and must not show in the status.
TEST_F(ServiceAnalysisTest, TheAnalysisOfATrackRemovedMeanwhileIsDroppedSilently) {
  const fs::path doomed = writeAudio("doomed.wav", zel::test::clicks(2 * rate, 125));
  const fs::path kept = writeAudio("kept.wav", zel::test::silence(64));
  open();
  scanMusic();
  const api::TrackId id = idOf(doomed);
  fs::remove(doomed);
  library().rescan();
  ASSERT_EQ(waitIdle().missingCount, 1);
  // Back on disk, but still marked missing: it can be analysed and is removed with the missing.
  writeAudio("doomed.wav", zel::test::clicks(2 * rate, 125));

  // The worker is held while the removal and then the analysis's result queue up behind it.
  Gate writing;
  onWrite_ = [&](const fs::path&, const api::LibraryTagChange&) -> std::expected<void, std::string> {
    writing.open();
    EXPECT_TRUE(release_.waitFor());
    return {};
  };
  library().updateTags(idOf(kept), {.genre = "Ambient"});
  ASSERT_TRUE(writing.waitFor());
  library().removeMissing();
  // The track can still be analysed because its row stays until the removal runs behind the held
  // job.
  library().analyze(id);
  ASSERT_TRUE(eventually([&] { return library().status().pendingAnalyses == 0; }));
  // The held tag change, the removal and the result. The order of the last two is what the test is
  // about.
  EXPECT_EQ(library().status().pendingJobs, 3u) << "the result waits behind the removal";
  release_.open();

  const api::LibraryStatus status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  // The track of `kept.wav` is left; storing the late result has not brought the removed one back.
  EXPECT_EQ(status.trackCount, 1);
  EXPECT_FALSE(library().track(id));
}

}  // namespace
}  // namespace zel::core::library
