/*
 * Runs the library database against real SQLite files in temporary folders and checks what is on
 * disk as well as what the calls return. The tests of opening prepare a file, close its connection
 * at the end of a block and compare the bytes before and after Database::open, so that a refused
 * or failed open is shown to leave the file alone. The store tests write through the fixture's add
 * and db helpers and read back through the database's own methods, or through raw SQL for columns
 * those do not show. The last tests check the modification time and size taken from a file on
 * disk, which the store keeps as a track's file state.
 */
#include "core/library/database.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <utility>

#include "core/library/library_schema.h"
#include "core/library/track_query.h"
#include "tests/core/library/test_files.h"
#include "tests/core/library/test_library.h"
#include "tests/support/file_size_limit.h"

namespace zel::core::library {
namespace {

using fixtures::LibraryTest;
using fixtures::readBytes;
using fixtures::tags;
using fixtures::writeBytes;

// Gives the schema as (type, name) pairs. In LIKE the underscore stands for any one character, so
// the second pattern needs at least one character after "tracks_search": the table of that name
// stays in the set and longer names built on it drop out.
std::set<std::pair<std::string, std::string>> schemaObjects(Database& db) {
  auto statement = db.connection()
                       .prepare("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' AND name NOT "
                                "LIKE 'tracks_search_%'")
                       .value();
  std::set<std::pair<std::string, std::string>> objects;
  while (statement.step().value()) objects.emplace(statement.columnText(0), statement.columnText(1));
  return objects;
}

TEST(DatabaseOpen, MakesTheSchemaOnceAndLeavesItAloneOnTheNextOpen) {
  zel::test::TempDir dir;
  const auto path = dir.file("library.db");
  {
    auto db = Database::open(path).value();
    const std::set<std::pair<std::string, std::string>> expected = {
        {"table", "folders"},
        {"table", "tracks"},
        {"table", "waveforms"},
        {"table", "playlists"},
        {"table", "playlist_entries"},
        {"table", "tracks_search"},
        {"table", "tracks_trigrams"},
        {"index", "tracks_by_artist_title"},
        {"index", "tracks_by_artist_view"},
        {"index", "tracks_by_artist_view_descending"},
        {"index", "tracks_by_title_view"},
        {"index", "tracks_by_title_view_descending"},
        {"index", "tracks_by_genre_view"},
        {"index", "tracks_by_genre_view_descending"},
        {"index", "tracks_by_year_view"},
        {"index", "tracks_by_year_view_descending"},
        {"index", "tracks_by_duration_view"},
        {"index", "tracks_by_duration_view_descending"},
        {"index", "tracks_by_bpm_view"},
        {"index", "tracks_by_bpm_view_descending"},
        {"index", "playlist_entries_by_track"},
        {"index", "tracks_missing"},
        {"trigger", "tracks_insert"},
        {"trigger", "tracks_delete"},
        {"trigger", "tracks_update"},
        {"trigger", "tracks_trigrams_insert"},
        {"trigger", "tracks_trigrams_delete"},
        {"trigger", "tracks_trigrams_update"},
    };
    const auto objects = schemaObjects(db);
    // Asks for containment, not equality, so an object missing from the list above does not fail
    // the test. A new table, index or trigger has to be added to the list by hand to be covered.
    for (const auto& object : expected) EXPECT_TRUE(objects.contains(object)) << object.second;
    EXPECT_EQ(readUserVersion(db.connection()).value(), 2);
    auto mode = db.connection().prepare("PRAGMA journal_mode").value();
    ASSERT_TRUE(mode.step().value());
    EXPECT_EQ(mode.columnText(0), "wal");
  }
  // Read after the block has closed the connection. In write-ahead mode committed pages can still
  // lie in the -wal file, and closing the last connection moves them into the main file, so an
  // earlier read could miss part of the schema.
  const std::string before = readBytes(path);
  {
    auto db = Database::open(path);
    ASSERT_TRUE(db) << db.error();
  }
  EXPECT_EQ(readBytes(path), before);
}

TEST(DatabaseOpen, LeavesAFileOfAnotherVersionByteForByte) {
  // Version 3 is one above the version 2 that this code reads, and -5 shows that a negative number
  // is refused too. The write-ahead case matters because SQLite may create files beside such a
  // database even to read it.
  const struct {
    std::int64_t version;
    bool writeAheadLog;
  } cases[] = {{3, false}, {3, true}, {-5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    zel::test::TempDir dir;
    const auto path = dir.file("library.db");
    {
      auto other = DatabaseConnection::open(path).value();
      // The file has a tracks table, and the expected error speaks of the version. Files without
      // one, such as the songs table at version 7 in a later test, get the message about another
      // program instead.
      ASSERT_TRUE(other.exec("CREATE TABLE tracks (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO tracks VALUES "
                             "(1, 'kept'); PRAGMA user_version = " +
                             std::to_string(c.version) + ";"));
      // The journal mode is stored in the file header, so the later open finds the file in
      // write-ahead mode although this connection is closed by then.
      if (c.writeAheadLog) {
        ASSERT_TRUE(other.useWriteAheadLog());
      }
    }
    const std::string before = readBytes(path);
    const auto opened = Database::open(path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "the library database was made by another version of zel (schema " +
                                  std::to_string(c.version) +
                                  ", this one reads 2); delete it and add the music folders again");
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("library.db-wal")));
  }
}

TEST(DatabaseOpen, AFailedSchemaCreationIsRolledBackWhole) {
  zel::test::TempDir dir;
  const auto path = dir.file("library.db");
  {
    // An empty file on a disk that fills up while the schema is written.
    auto connection = DatabaseConnection::open(path).value();
    // Each table and index takes at least one page of its own, so with SQLite's default page of
    // 4096 bytes a limit of 8192 leaves room for two pages and the schema cannot fit. The limit
    // ends with the block, before the file is opened again.
    const zel::test::FileSizeLimit full(8192);
    // Without a limit in force the schema would be written in full and the test would say nothing
    // about rollback.
    ASSERT_TRUE(full.active());
    const auto schema = ensureSchema(connection);
    ASSERT_FALSE(schema);
    EXPECT_EQ(schema.error(), "database command failed: disk I/O error");
  }
  // A file of zero bytes is a valid SQLite database without content, which is why the open below
  // can start from the beginning on the same file.
  EXPECT_EQ(readBytes(path), "") << "nothing of the schema is left";
  auto db = Database::open(path);
  ASSERT_TRUE(db) << "the next start tries again: " << db.error();
  EXPECT_EQ(readUserVersion(db->connection()).value(), 2);
}

// Another program's SQLite file in the place of the library: an empty one is taken over, one with
// tables of its own is somebody's data and is refused without a byte changed.
TEST(DatabaseOpen, AFileOfAnotherProgramIsTakenOverOnlyWhenEmpty) {
  const std::string refused =
      "the library database holds the tables of another program, not a zel library; move it elsewhere and zel "
      "starts a new library";
  // Neither adopted case has any object in its schema, though its header settings differ from the
  // defaults. The refused cases show what counts as somebody's data: a view alone is enough, a
  // table name shared with the library does not help, and neither does a user_version that happens
  // to be 2.
  const struct {
    const char* what;
    const char* sql;  // what the other program wrote
    bool adopted;
  } cases[] = {
      {"no tables, its own application id", "PRAGMA application_id = 1179603525;", true},
      {"no tables, another page size", "PRAGMA page_size = 8192; VACUUM;", true},
      {"a table of its own", "CREATE TABLE songs (id INTEGER PRIMARY KEY, title TEXT); INSERT INTO songs VALUES (1, 'x');",
       false},
      {"a table named as one of the library's", "CREATE TABLE playlists (x); INSERT INTO playlists VALUES (1);", false},
      {"only a view", "CREATE VIEW numbers AS SELECT 1;", false},
      {"tables and a version of its own",
       "CREATE TABLE songs (id INTEGER PRIMARY KEY); PRAGMA user_version = 7; PRAGMA journal_mode = WAL;", false},
      {"its own tables at this program's version", "CREATE TABLE songs (x); PRAGMA user_version = 2;", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zel::test::TempDir dir;
    const auto path = dir.file("library.db");
    {
      auto other = DatabaseConnection::open(path).value();
      ASSERT_TRUE(other.exec(c.sql));
    }
    const std::string before = readBytes(path);
    auto opened = Database::open(path);
    if (!c.adopted) {
      ASSERT_FALSE(opened);
      EXPECT_EQ(opened.error(), refused);
      EXPECT_EQ(readBytes(path), before);
      EXPECT_FALSE(std::filesystem::exists(dir.file("library.db-wal")));
      continue;
    }
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(readUserVersion(opened->connection()).value(), 2);
    EXPECT_TRUE(schemaObjects(*opened).contains({"table", "tracks"}));
    // The pair is the file state, modification time first and then size. Storing a track goes
    // further than the checks above: it shows that the adopted file takes writes, not just that
    // the tables exist.
    EXPECT_TRUE(opened->upsertTrack("/music/a.flac", {1, 2}, tags("A", "B"), Analysis::drop));
    EXPECT_EQ(opened->trackCount().value(), 1) << "the library works in the file it took over";
  }
}

// A library as the first version stored it: today's schema less what version 2 added.
void makeFirstVersion(const std::filesystem::path& path) {
  // Expects a library that has been created and closed again, as both callers do with a block.
  // Rows in the remaining tables are kept. A failed ASSERT in here leaves this helper but not the
  // calling test, which then goes on with an unconverted file.
  auto connection = DatabaseConnection::open(path).value();
  ASSERT_TRUE(connection.exec(
      "DROP TRIGGER tracks_trigrams_insert; DROP TRIGGER tracks_trigrams_delete; DROP TRIGGER tracks_trigrams_update;"
      " DROP TABLE tracks_trigrams; DROP INDEX tracks_missing; PRAGMA user_version = 1;"));
}

TEST(DatabaseOpen, AStoredLibraryOfTheFirstVersionIsUpgradedAndLosesNothing) {
  zel::test::TempDir dir;
  const auto path = dir.file("library.db");
  // Declared outside the block because the id is used again after the upgrade: the track must
  // still be found under the same number.
  std::int64_t cued = 0;
  {
    // Fills the library with one of each thing an upgrade could lose: a folder, tags, a cue, a
    // tempo with its waveform, the missing flag and a playlist that holds the same track twice.
    auto db = Database::open(path).value();
    ASSERT_TRUE(db.addFolder("/music"));
    ASSERT_TRUE(db.upsertTrack("/music/a.mp3", {1, 1}, tags("Kalo Band", "First"), Analysis::drop));
    cued = db.trackIdByPath("/music/a.mp3").value().value();
    ASSERT_TRUE(db.upsertTrack("/music/b.mp3", {1, 1}, tags("Other", "Second", "", "Deep House", 1995), Analysis::drop));
    ASSERT_TRUE(db.setCue(cued, 12.5));
    ASSERT_TRUE(db.storeAnalysis(cued, 124.0, {7, 8, 9}));
    ASSERT_TRUE(db.setMissing(cued, true));
    const std::int64_t playlist = db.playlists().insert("Set").value();
    const std::vector<std::int64_t> entries = {cued, cued};
    ASSERT_TRUE(db.playlists().setEntries(playlist, entries));
  }
  makeFirstVersion(path);

  auto db = Database::open(path);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(readUserVersion(db->connection()).value(), 2);
  EXPECT_EQ(db->trackCount().value(), 2);
  EXPECT_EQ(db->folders().value(), std::vector<std::filesystem::path>{"/music"});
  const auto track = db->track(cued).value().value();
  // 12.5 and 124.0 have exact binary forms, so plain equality is right for these doubles.
  EXPECT_EQ(track.cue, 12.5);
  EXPECT_EQ(track.bpm, 124.0);
  EXPECT_TRUE(track.missing);
  EXPECT_EQ(db->waveform(cued).value(), (std::vector<std::uint8_t>{7, 8, 9}));
  EXPECT_EQ(db->playlists().entries(db->playlists().idByName("Set").value().value()).value(),
            (std::vector<std::int64_t>{cued, cued}));

  // The new indexes hold the stored tracks, and follow the changes after the upgrade.
  const auto found = [&](const api::LibraryQuery& query) {
    const auto rows = db->query(query);
    EXPECT_TRUE(rows) << rows.error();
    std::vector<std::int64_t> ids;
    // A failed query is reported by the EXPECT above and then counts as no rows, so the lambda can
    // still return. An ASSERT would not compile here, because the lambda returns a value.
    for (const auto& row : rows.value_or(std::vector<api::LibraryTrack>{})) ids.push_back(api::toNumber(row.id));
    return ids;
  };
  // Each query matches the first track and not the second: "kalo" starts "Kalo Band" whatever the
  // case, the first track alone is marked missing, and "irs" lies inside "First" but not in
  // "Other", "Second" or "Deep House".
  for (const api::LibraryQuery& query : {api::LibraryQuery{.artist = "kalo"}, api::LibraryQuery{.missingOnly = true},
                                         api::LibraryQuery{.text = "*irs*"}}) {
    // The query's single set is read directly and then the whole query is run, so that a wrong set
    // can be told from a wrong final listing.
    const std::vector<TrackSet> sets = trackSets(query);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(readTrackSet(db->connection(), sets[0]).value()->ascending(), std::vector<std::int64_t>{cued});
    EXPECT_EQ(found(query), std::vector<std::int64_t>{cued});
  }
  // The old name must stop matching as well as the new one start. The missing flag needs its own
  // call, since an upsert leaves it as it is.
  ASSERT_TRUE(db->upsertTrack("/music/a.mp3", {2, 2}, tags("Renamed", "First"), Analysis::keep));
  ASSERT_TRUE(db->setMissing(cued, false));
  EXPECT_EQ(found({.artist = "kalo"}), std::vector<std::int64_t>{});
  EXPECT_EQ(found({.artist = "renamed"}), std::vector<std::int64_t>{cued});
  EXPECT_EQ(found({.missingOnly = true}), std::vector<std::int64_t>{});
}

TEST(DatabaseOpen, AnUpgradeThatFailsLeavesTheFileAsItWas) {
  zel::test::TempDir dir;
  const auto path = dir.file("library.db");
  { auto db = Database::open(path).value(); }
  makeFirstVersion(path);
  {
    // Another program's table, in the way of the new index.
    auto other = DatabaseConnection::open(path).value();
    // The name clash makes the upgrade fail, and what ran before the clash has to be undone. Back
    // in DELETE mode, the file would also change its header if the open switched to write-ahead
    // mode and then failed, so the byte comparison covers that too.
    ASSERT_TRUE(other.exec("CREATE TABLE tracks_trigrams (x); PRAGMA journal_mode = DELETE;"));
  }
  const std::string before = readBytes(path);
  const auto opened = Database::open(path);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "database command failed: table tracks_trigrams already exists");
  EXPECT_EQ(readBytes(path), before);
}

TEST(DatabaseOpen, AFileThatIsNoDatabaseGivesTheOpenMessageAndStaysAsItWas) {
  zel::test::TempDir dir;
  const auto path = dir.file("library.db");
  // At 1021 bytes the text is longer than SQLite's 100-byte header, so it is the content that is
  // refused and not a short file.
  writeBytes(path, "#EXTM3U\n/music/a.mp3\n" + std::string(1000, '\n'));
  const std::string before = readBytes(path);
  const auto opened = Database::open(path);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "cannot open library database " + path.string() + ": file is not a database");
  EXPECT_EQ(readBytes(path), before);
}

// The tests count on an empty library at the start of each one: some expect the first ids to be 1,
// 2 and 3, others that track 7 or 42 does not exist.
class TrackStoreTest : public LibraryTest {};

TEST_F(TrackStoreTest, UpsertKeepsIdMissingAndCueAndDropsTheAnalysisUnlessKept) {
  const std::filesystem::path path = "/music/a.flac";
  const std::int64_t id = add("a.flac", tags("Old", "Song"), {10, 100});
  ASSERT_TRUE(db().setCue(id, 12.5));
  ASSERT_TRUE(db().setMissing(id, true));
  ASSERT_TRUE(db().storeAnalysis(id, 128.0, {1, 2, 3}));

  // Keep replaces the tags and the file state, while the tempo and the waveform stay with the row.
  ASSERT_TRUE(db().upsertTrack(path, {20, 200}, tags("New", "Song", "Album", "House", 1999, 61.5), Analysis::keep));
  auto track = db().track(id).value().value();
  EXPECT_EQ(track.artist, "New");
  EXPECT_EQ(track.album, "Album");
  EXPECT_EQ(track.genre, "House");
  EXPECT_EQ(track.year, 1999);
  EXPECT_EQ(track.duration, 61.5);
  EXPECT_EQ(track.cue, 12.5);
  EXPECT_TRUE(track.missing);
  EXPECT_EQ(track.bpm, 128.0);
  EXPECT_TRUE(track.analyzed);
  EXPECT_EQ(db().waveform(id).value(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(db().fileState(path).value()->modified, 20);
  EXPECT_EQ(db().fileState(path).value()->size, 200);
  // The key is derived from the artist ("New" gives "new"), so it has to be rewritten whenever the
  // tags are. Left behind, it would still read "old".
  EXPECT_EQ(scalarText("SELECT artist_key FROM tracks"), "new");

  // Drop clears the tempo and deletes the waveform row itself. The cue and the missing flag do not
  // come from the analysis and stay, and the id and the count of 1 show that the row was updated,
  // not added again.
  ASSERT_TRUE(db().upsertTrack(path, {30, 300}, tags("Newer", "Song"), Analysis::drop));
  track = db().track(id).value().value();
  EXPECT_EQ(api::toNumber(track.id), id);
  EXPECT_EQ(track.artist, "Newer");
  EXPECT_EQ(track.cue, 12.5);
  EXPECT_TRUE(track.missing);
  EXPECT_EQ(track.bpm, std::nullopt);
  EXPECT_FALSE(track.analyzed);
  EXPECT_EQ(scalarText("SELECT count(*) FROM waveforms"), "0");
  EXPECT_EQ(db().trackCount().value(), 1);
}

TEST_F(TrackStoreTest, AFailedUpsertKeepsTheRowAndItsWaveform) {
  const std::int64_t id = add("a.flac", tags("Old", "Song"), {10, 100});
  ASSERT_TRUE(db().storeAnalysis(id, 128.0, {1, 2, 3}));
  // Refuse the row update after the waveform delete has run, as a full disk would.
  ASSERT_TRUE(db().connection().exec(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tracks BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"));
  // RAISE(ABORT) undoes just the statement that fired the trigger and leaves an open transaction
  // open, so the upsert has to undo its waveform delete itself. The second round runs inside the
  // caller's transaction, where the COMMIT below would make a leftover delete permanent.
  for (const bool inTransaction : {false, true}) {
    // SELECT 1 does nothing and lets both rounds run the same lines.
    const std::string begin = inTransaction ? "BEGIN" : "SELECT 1";
    ASSERT_TRUE(db().connection().exec(begin));
    const auto failed = db().upsertTrack("/music/a.flac", {20, 200}, tags("New", "Song"), Analysis::drop);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "database query failed: disk is full");
    ASSERT_TRUE(db().connection().exec(inTransaction ? "COMMIT" : "SELECT 1"));
    EXPECT_EQ(db().waveform(id).value(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(db().isAnalyzed(id).value());
    EXPECT_EQ(db().track(id).value()->artist, "Old");
  }
}

TEST_F(TrackStoreTest, ARemovedTracksIdIsNeverGivenAgain) {
  EXPECT_EQ(add("a.mp3", tags("A", "1")), 1);
  EXPECT_EQ(add("b.mp3", tags("B", "2")), 2);
  const std::int64_t last = add("c.mp3", tags("C", "3"));
  EXPECT_EQ(last, 3);
  // The highest id is removed on purpose. A plain SQLite integer key takes the largest existing id
  // plus one, which would give 3 again here, while the test expects 4.
  ASSERT_TRUE(db().setMissing(last, true));
  ASSERT_TRUE(db().deleteMissing());
  EXPECT_EQ(add("d.mp3", tags("D", "4")), 4);

  // Also across opens of the file.
  ASSERT_TRUE(db().setMissing(4, true));
  ASSERT_TRUE(db().deleteMissing());
  // Closes the library before it is opened again. The rows left are 1 and 2, so the 5 expected
  // below needs the highest id ever given to be kept in the file.
  db_.reset();
  db_.emplace(Database::open(databasePath()).value());
  EXPECT_EQ(add("e.mp3", tags("E", "5")), 5);
}

TEST_F(TrackStoreTest, RemovingMissingTracksTakesTheirWaveformsAndEntriesAndLeavesGaps) {
  const std::int64_t a = add("a.mp3", tags("A", "a"));
  const std::int64_t b = add("b.mp3", tags("B", "b"));
  const std::int64_t c = add("c.mp3", tags("C", "c"));
  const std::int64_t d = add("d.mp3", tags("D", "d"));
  ASSERT_TRUE(db().storeAnalysis(b, 120.0, {9}));
  ASSERT_TRUE(db().storeAnalysis(d, 121.0, {8}));
  const std::int64_t playlist = db().playlists().insert("Set").value();
  // The entries take positions 0 to 4. Removing b and c empties positions 1 and 2, and the rest
  // are not renumbered, which gives the 0,3,4 below. Code that reads entries must therefore order
  // by position and not take it as an index.
  const std::vector<std::int64_t> entries = {a, b, c, d, a};
  ASSERT_TRUE(db().playlists().setEntries(playlist, entries));
  ASSERT_TRUE(db().setMissing(b, true));
  ASSERT_TRUE(db().setMissing(c, true));
  EXPECT_EQ(db().missingCount().value(), 2);

  ASSERT_TRUE(db().deleteMissing());
  EXPECT_EQ(db().trackCount().value(), 2);
  EXPECT_EQ(db().missingCount().value(), 0);
  EXPECT_EQ(db().playlists().entries(playlist).value(), (std::vector<std::int64_t>{a, d, a}));
  // The inner SELECT sets the order, because group_concat by itself joins rows in no promised
  // order.
  EXPECT_EQ(scalarText("SELECT group_concat(position) FROM (SELECT position FROM playlist_entries ORDER BY position)"),
            "0,3,4");
  EXPECT_EQ(scalarText("SELECT group_concat(track_id) FROM waveforms"), std::to_string(d));
}

TEST_F(TrackStoreTest, AnAnalysisWithoutTempoOrBytesIsStoredAsAnalysedWithAnEmptyBlob) {
  const std::int64_t id = add("a.wav", tags("A", "a"));
  EXPECT_FALSE(db().isAnalyzed(id).value());
  // An analysis can end without a tempo and without loudness bytes. It still has to count as done,
  // or the track would stay in the list of tracks waiting for analysis.
  ASSERT_TRUE(db().storeAnalysis(id, std::nullopt, {}));
  EXPECT_TRUE(db().isAnalyzed(id).value());
  EXPECT_EQ(db().track(id).value()->bpm, std::nullopt);
  // A NULL in the column would make the joined text NULL, so this tells an empty blob from a
  // missing value.
  EXPECT_EQ(scalarText("SELECT typeof(loudness) || ' ' || length(loudness) FROM waveforms"), "blob 0");
  // An unknown track also gives an empty waveform, so emptiness does not show whether a track was
  // analysed; isAnalyzed does.
  EXPECT_TRUE(db().waveform(id).value().empty());
  EXPECT_TRUE(db().unanalyzedTracks().value().empty());
}

TEST_F(TrackStoreTest, ExistingTrackPathNamesTheTrackThatIsGone) {
  const std::int64_t id = add("here.mp3", tags("A", "a"));
  EXPECT_EQ(db().existingTrackPath(id, "write tags").value(), "/music/here.mp3");
  // The caller's words go into the message after "cannot", so they must be a verb phrase such as
  // "write tags".
  const auto gone = db().existingTrackPath(42, "write tags");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "cannot write tags: track 42 is no longer in the library");
  EXPECT_EQ(db().existingTrackPath(43, "scan again").error(), "cannot scan again: track 43 is no longer in the library");
}

TEST_F(TrackStoreTest, AbsentRowsAreEmptyResultsNotFailures) {
  // The results have two layers: the outer one holds a failure, the inner one an absent row.
  // Calling value() on the outer layer makes the test fail if an absent row is reported as an
  // error.
  EXPECT_EQ(db().fileState("/music/none.mp3").value(), std::nullopt);
  EXPECT_EQ(db().trackPath(7).value(), std::nullopt);
  EXPECT_EQ(db().trackIdByPath("/music/none.mp3").value(), std::nullopt);
  EXPECT_EQ(db().track(7).value(), std::nullopt);
  EXPECT_TRUE(db().waveform(7).value().empty());
  EXPECT_FALSE(db().isAnalyzed(7).value());
  EXPECT_EQ(db().trackCount().value(), 0);
}

TEST_F(TrackStoreTest, MissingCheckAndAnalysisQueueListings) {
  const std::int64_t a = add("a.mp3", tags("A", "a"));
  const std::int64_t b = add("b.mp3", tags("B", "b"));
  const std::int64_t c = add("c.mp3", tags("C", "c"));
  ASSERT_TRUE(db().setMissing(b, true));
  ASSERT_TRUE(db().storeAnalysis(c, 100.0, {}));
  const auto files = db().trackFiles().value();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(files[1].missing);
  EXPECT_EQ(files[1].path, "/music/b.mp3");
  // Track b has no analysis either but is marked missing, and c is analysed with an empty
  // waveform, so a is the one left waiting.
  const auto waiting = db().unanalyzedTracks().value();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].id, a);
  ASSERT_TRUE(db().setCue(a, 3.0));
  ASSERT_TRUE(db().setCue(a, std::nullopt));
  EXPECT_EQ(db().track(a).value()->cue, std::nullopt);
}

TEST_F(TrackStoreTest, FoldersAreListedInPathOrderOnceEach) {
  ASSERT_TRUE(db().addFolder("/music/b"));
  ASSERT_TRUE(db().addFolder("/music/a"));
  // Adding a known folder again succeeds and changes nothing, so callers need not check first.
  ASSERT_TRUE(db().addFolder("/music/b"));
  EXPECT_EQ(db().folders().value(), (std::vector<std::filesystem::path>{"/music/a", "/music/b"}));
}

TEST_F(TrackStoreTest, APathWithoutUtf8FormIsRefusedAndNothingIsStored) {
  // 0xe9 is an accented e in Latin-1. In UTF-8 it opens a sequence of three bytes, and the dot
  // that follows cannot continue it. The error message spells the byte out as an escape, so the
  // message is itself valid text.
  const std::filesystem::path latin1 = "/music/caf\xe9.mp3";
  const auto stored = db().upsertTrack(latin1, {1, 1}, tags("A", "a"), Analysis::drop);
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error(), "cannot convert path /music/caf\\xe9.mp3: not valid UTF-8");
  EXPECT_EQ(db().trackCount().value(), 0);
  // Here the lookup itself fails, unlike one for a valid path that is not stored, which succeeds
  // with an empty result.
  EXPECT_FALSE(db().fileState(latin1));
  EXPECT_FALSE(db().addFolder("/music/\xff"));
}

TEST_F(TrackStoreTest, RereadTrackTakesTheFileStateAndTheTagReadersTags) {
  const auto path = dir_.file("Artist - Title.wav");
  writeBytes(path, "12345");
  // Returns the file name as the title, so the test can tell that the tags came from the reader it
  // passed in; the size of 5 comes from the file on disk.
  const TagReader reader = [](const std::filesystem::path& p) { return tags("Read", p.filename().string()); };
  ASSERT_TRUE(db().rereadTrack(path, reader, Analysis::drop));
  const auto id = db().trackIdByPath(path).value().value();
  EXPECT_EQ(db().track(id).value()->title, "Artist - Title.wav");
  EXPECT_EQ(db().fileState(path).value()->size, 5);
  EXPECT_EQ(scalarText("SELECT file_name FROM tracks"), "Artist - Title.wav");

  const auto gone = db().rereadTrack(dir_.file("gone.wav"), reader, Analysis::keep);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "cannot read " + dir_.file("gone.wav").string() + ": No such file or directory");
}

TEST(FileInfo, TimesAreTicksOf100NanosecondsSince1601) {
  zel::test::TempDir dir;
  const auto path = dir.file("a.mp3");
  writeBytes(path, "abc");
  // 1970 lies 11,644,473,600 seconds after 1601, or 116,444,736,000,000,000 ticks. The first case
  // adds 10^16 ticks for its seconds and 1,234,567 for its nanoseconds, with the last 89 ns cut
  // off. In the third the nanoseconds count forward from second -1, so the time is -0.5 s, or
  // 5,000,000 ticks less.
  const struct {
    timespec time;
    std::int64_t ticks;
  } cases[] = {
      {{1'000'000'000, 123'456'789}, 126'444'736'001'234'567},  // 2001-09-09 01:46:40.123456789 UTC
      {{0, 0}, 116'444'736'000'000'000},                        // 1970-01-01
      {{-1, 500'000'000}, 116'444'735'995'000'000},             // half a second before 1970
  };
  for (const auto& c : cases) {
    // utimensat takes the access time first and the modification time second; the second is the
    // one checked.
    const timespec times[2] = {c.time, c.time};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const auto info = fileInfo(path);
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->modified, c.ticks);
    EXPECT_EQ(info->size, 3);
  }
}

TEST(FileInfo, FailuresNameThePathAndTheReason) {
  zel::test::TempDir dir;
  // A folder has metadata like any file, so it must be refused by its type, even when its name
  // ends like a track's.
  std::filesystem::create_directory(dir.file("folder.mp3"));
  EXPECT_EQ(fileInfo(dir.file("none.mp3")).error(),
            "cannot read " + dir.file("none.mp3").string() + ": No such file or directory");
  EXPECT_EQ(fileInfo(dir.file("folder.mp3")).error(),
            "cannot read " + dir.file("folder.mp3").string() + ": Is a directory");
}

}  // namespace
}  // namespace zel::core::library
