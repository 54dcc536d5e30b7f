/*
 * Exercises the playlist store on a real database file that the fixture opens anew for each test.
 * Tracks are added first, since entries refer to them by id, then playlists are created and
 * filled, and the results are mostly read back through the store. Raw SQL steps in where the
 * store's own answers would not show the rows, such as stored positions or entries left without a
 * playlist. Two tests also drive the connection directly, one to wrap the store in a transaction
 * and one to reopen the file.
 */
#include "core/library/playlist_store.h"

#include <gtest/gtest.h>

#include "tests/core/library/test_library.h"

namespace zel::core::library {
namespace {

using fixtures::tags;

class PlaylistStoreTest : public fixtures::LibraryTest {
 protected:
  // Asked of the database on every call, so it stays right after a test has closed and reopened
  // db_.
  PlaylistStore& store() { return db().playlists(); }

  std::vector<std::string> names() {
    std::vector<std::string> listed;
    const auto infos = store().list().value();
    for (const auto& info : infos) listed.push_back(info.name);
    return listed;
  }
};

TEST_F(PlaylistStoreTest, ListsEveryPlaylistWithItsCountByNameIgnoringCase) {
  EXPECT_TRUE(store().list().value().empty());
  const std::int64_t track = add("a.mp3", tags("A", "a"));
  const std::int64_t mix = store().insert("mix").value();
  ASSERT_TRUE(store().insert("Zoo"));
  ASSERT_TRUE(store().insert("Mix"));
  ASSERT_TRUE(store().insert("apple"));
  // The same track twice: the count is of entries, not of distinct tracks, so 2 is expected below.
  const std::vector<std::int64_t> entries = {track, track};
  ASSERT_TRUE(store().setEntries(mix, entries));

  const auto listed = store().list().value();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].name, "apple");
  EXPECT_EQ(listed[0].count, 0);
  // mix and Mix differ only in case: both exist, listed next to each other.
  EXPECT_TRUE((listed[1].name == "mix" && listed[2].name == "Mix") ||
              (listed[1].name == "Mix" && listed[2].name == "mix"));
  // The order of the two is left open, so this first finds the slot that holds mix.
  EXPECT_EQ(listed[1].name == "mix" ? listed[1].count : listed[2].count, 2);
  EXPECT_EQ(listed[3].name, "Zoo");
}

TEST_F(PlaylistStoreTest, NamesAreComparedByteForByte) {
  const std::int64_t lower = store().insert("mix").value();
  const std::int64_t upper = store().insert("Mix").value();
  EXPECT_NE(lower, upper);
  EXPECT_EQ(store().idByName("mix").value(), lower);
  // An unknown name is a successful query with an empty optional inside, not an error.
  EXPECT_EQ(store().idByName("MIX").value(), std::nullopt);

  EXPECT_TRUE(store().checkNameFree("MIX", std::nullopt));
  EXPECT_TRUE(store().checkNameFree("mix ", std::nullopt));  // no trimming
  const auto taken = store().checkNameFree("mix", std::nullopt);
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "a playlist named mix exists already");
  // Renaming a playlist to its own name is no conflict; to another's is.
  EXPECT_TRUE(store().checkNameFree("mix", lower));
  EXPECT_EQ(store().checkNameFree("Mix", lower).error(), "a playlist named Mix exists already");

  // The UNIQUE constraint does not count a row as a duplicate of itself, so this write goes
  // through.
  ASSERT_TRUE(store().rename(lower, "mix"));
  // insert passes on the constraint's own error. The plainer wording comes only from
  // checkNameFree, so a caller who wants it has to ask there first.
  const auto duplicate = store().insert("Mix");
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "database query failed: UNIQUE constraint failed: playlists.name");
}

TEST_F(PlaylistStoreTest, UniqueNameTakesTheFirstFreeNumber) {
  // The bare base is tried before any number, and numbering starts at 2 and fills the first gap:
  // with Set and Set (3) present the answer is Set (2). A lone Set (2) does not block Set, and
  // neither does set, since case counts.
  const struct {
    std::vector<std::string> existing;
    std::string base;
    std::string expected;
  } cases[] = {
      {{}, "Set", "Set"},
      {{"Set", "Set (2)"}, "Set", "Set (3)"},
      {{"Set (2)"}, "Set", "Set"},
      {{"Set", "Set (3)"}, "Set", "Set (2)"},
      {{"set"}, "Set", "Set"},
  };
  for (const auto& c : cases) {
    // The cases share one database, so each begins by removing the playlists of the one before,
    // whose names would otherwise count as taken.
    const auto before = store().list().value();
    for (const auto& info : before) ASSERT_TRUE(store().erase(info.id));
    for (const auto& name : c.existing) ASSERT_TRUE(store().insert(name));
    EXPECT_EQ(uniquePlaylistName(c.base, store()).value(), c.expected);
  }
}

TEST_F(PlaylistStoreTest, SetEntriesRewritesTheWholeListInOrder) {
  const std::int64_t seven = add("7.mp3", tags("A", "seven"));
  const std::int64_t nine = add("9.mp3", tags("B", "nine"));
  const std::int64_t playlist = store().insert("Set").value();
  const std::vector<std::int64_t> entries = {seven, seven, nine};
  ASSERT_TRUE(store().setEntries(playlist, entries));
  EXPECT_EQ(store().entries(playlist).value(), entries);
  const auto tracks = store().tracks(playlist).value();
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].title, "seven");
  EXPECT_EQ(tracks[1].title, "seven");
  EXPECT_EQ(tracks[2].title, "nine");
  // Positions run from 0 without gaps, and a repeated track gets a row of its own for each place
  // it holds.
  EXPECT_EQ(scalarText("SELECT group_concat(position) FROM playlist_entries"), "0,1,2");

  // An empty list is a valid rewrite that clears the entries, not an error.
  ASSERT_TRUE(store().setEntries(playlist, {}));
  EXPECT_TRUE(store().entries(playlist).value().empty());
  EXPECT_TRUE(store().tracks(playlist).value().empty());
}

TEST_F(PlaylistStoreTest, ABadTrackIdRollsTheWholeRewriteBack) {
  const std::int64_t a = add("a.mp3", tags("A", "a"));
  const std::int64_t b = add("b.mp3", tags("B", "b"));
  const std::int64_t playlist = store().insert("Set").value();
  // The reverse of the order in which the tracks were added, so a list that came back sorted by id
  // would fail the comparison.
  const std::vector<std::int64_t> before = {b, a};
  ASSERT_TRUE(store().setEntries(playlist, before));

  // The unknown id stands between two good ones: a rewrite that failed there without rolling back
  // could leave the old list gone and only a stored.
  const std::vector<std::int64_t> withUnknown = {a, 999, b};
  const auto failed = store().setEntries(playlist, withUnknown);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "database query failed: FOREIGN KEY constraint failed");
  EXPECT_EQ(store().entries(playlist).value(), before);
  // Nothing is left open: the next write commits on its own.
  const std::vector<std::int64_t> after = {a};
  ASSERT_TRUE(store().setEntries(playlist, after));
  EXPECT_EQ(store().entries(playlist).value(), after);
}

TEST_F(PlaylistStoreTest, SetEntriesNestsInsideTheCallersTransaction) {
  const std::int64_t a = add("a.mp3", tags("A", "a"));
  // SQLite refuses a BEGIN inside an open transaction, so setEntries can succeed here only if it
  // does not start one that way.
  ASSERT_TRUE(db().connection().exec("BEGIN"));
  const std::int64_t playlist = store().insert("Imported").value();
  const std::vector<std::int64_t> entries = {a};
  ASSERT_TRUE(store().setEntries(playlist, entries));
  // Had setEntries committed on its own, the playlist and its entry would survive this.
  ASSERT_TRUE(db().connection().exec("ROLLBACK"));
  EXPECT_TRUE(store().list().value().empty());
  EXPECT_EQ(scalarText("SELECT count(*) FROM playlist_entries"), "0");
}

TEST_F(PlaylistStoreTest, ARemovedPlaylistsIdIsNeverGivenAgain) {
  // A playlist edit queued against a removed playlist must not land on the next new one.
  EXPECT_EQ(store().insert("a").value(), 1);
  // The highest id is the one to erase here: an ordinary SQLite row id is the largest in the table
  // plus one, which would hand out 2 again.
  const std::int64_t last = store().insert("b").value();
  EXPECT_EQ(last, 2);
  ASSERT_TRUE(store().erase(last));
  EXPECT_EQ(store().insert("c").value(), 3);

  // Also across opens of the file.
  ASSERT_TRUE(store().erase(3));
  // The old connection is closed before the file is opened again. With 3 erased the largest id
  // left is 1, so the 4 below has to come from something the file itself remembers.
  db_.reset();
  db_.emplace(Database::open(databasePath()).value());
  EXPECT_EQ(store().insert("d").value(), 4);
}

TEST_F(PlaylistStoreTest, ErasingAPlaylistTakesItsEntries) {
  const std::int64_t a = add("a.mp3", tags("A", "a"));
  const std::int64_t playlist = store().insert("Set").value();
  const std::vector<std::int64_t> entries = {a, a};
  ASSERT_TRUE(store().setEntries(playlist, entries));
  ASSERT_TRUE(store().erase(playlist));
  EXPECT_TRUE(store().list().value().empty());
  // The delete has to reach the entries but stop there: the track they pointed to stays in the
  // library, as the next check shows.
  EXPECT_EQ(scalarText("SELECT count(*) FROM playlist_entries"), "0");
  EXPECT_EQ(db().trackCount().value(), 1);
}

}  // namespace
}  // namespace zel::core::library
