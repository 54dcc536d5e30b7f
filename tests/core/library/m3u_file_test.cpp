// M3U playlists: the text written, the rules of reading, export and import on a real database
// and real files, through the service as the playlist view uses them, and lists as other players
// write them.

#include "core/library/m3u_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/library/library_service.h"
#include "core/library/write_transaction.h"
#include "tests/core/library/test_files.h"
#include "tests/core/library/test_library.h"
#include "tests/core/library/test_service.h"
#include "tests/support/file_size_limit.h"

namespace zel::core::library {
namespace {

namespace fs = std::filesystem;
using fixtures::readBytes;
using fixtures::tags;
using fixtures::writeBytes;

// Sets only the four fields that m3uText turns into text here; every other field of the track
// keeps its default.
api::LibraryTrack track(fs::path path, std::string artist, std::string title, double duration) {
  api::LibraryTrack t;
  t.path = std::move(path);
  t.artist = std::move(artist);
  t.title = std::move(title);
  t.duration = duration;
  return t;
}

// ---- The text written ----

TEST(M3uText, HeaderThenTwoLinesPerTrackWithLabelsThatCannotBreakTheirLine) {
  // No tracks still gives the header line. The export tests below expect this same text for an
  // empty playlist and for an unknown playlist id.
  EXPECT_EQ(m3uText({}), "#EXTM3U\n");

  // The durations fix the rounding to whole seconds, with halves going away from zero: 245.5
  // becomes 246, 245.4 becomes 245, 305.49 becomes 305 and -1.5 becomes -2. The first track comes
  // back later in the list, because a playlist may hold a track twice and both entries must be
  // written.
  const std::vector<api::LibraryTrack> tracks = {
      track("/music/Dune Pilots - One.mp3", "Dune Pilots", "One", 245.5),
      track("/music/two.flac", "", "Two", 245.4),
      track("/music/nothing.wav", "", "", 0.0),
      track("/music/Björk/Jóga.ogg", "Björk", "Jóga", 305.49),
      track("/music/back.wav", "", "Back", -1.5),
      track("/music/Dune Pilots - One.mp3", "Dune Pilots", "One", 245.5),
      // Tags holding line breaks, a tab, DEL and the C1 line break NEL.
      track("/music/odd.mp3", "A\nB", "C\r\nD\tE\x7F" "F\xC2\x85G", 1.0),
      // The same without an artist: the title alone is the label.
      track("/music/untitled.mp3", "", "One\nTwo\rThree\xC2\x85" "Four", 2.0),
      // Paths that no list could hold: left out with their #EXTINF line.
      track("/music/new\nline.mp3", "X", "Y", 1.0),
      track("/music/carriage\rreturn.mp3", "X", "Y", 1.0),
      track("/music/last.mp3", "Ω", "", 59.5),
  };
  // Eleven tracks go in and nine come out, since the two paths with a line break are dropped. Each
  // control character becomes one space and runs are not merged: "C\r\nD" turns into "C", two
  // spaces, "D", while the two bytes of NEL are one character and give one space. An artist
  // without a title keeps the separator, as in "Ω - ".
  EXPECT_EQ(m3uText(tracks),
            "#EXTM3U\n"
            "#EXTINF:246,Dune Pilots - One\n/music/Dune Pilots - One.mp3\n"
            "#EXTINF:245,Two\n/music/two.flac\n"
            "#EXTINF:0,\n/music/nothing.wav\n"
            "#EXTINF:305,Björk - Jóga\n/music/Björk/Jóga.ogg\n"
            "#EXTINF:-2,Back\n/music/back.wav\n"
            "#EXTINF:246,Dune Pilots - One\n/music/Dune Pilots - One.mp3\n"
            "#EXTINF:1,A B - C  D E F G\n/music/odd.mp3\n"
            "#EXTINF:2,One Two Three Four\n/music/untitled.mp3\n"
            "#EXTINF:60,Ω - \n/music/last.mp3\n");
}

// ---- The rules of reading ----

TEST(M3uReading, PercentDecodingTakesOnlyAPercentWithTwoHexDigits) {
  // A percent that starts no valid escape stays, and reading goes on at the very next character:
  // in "%%41" the first percent is followed by "%4", so it is kept, and "%41" then gives "A". A
  // plus is not a space here. The expected text of "%00%0A" is built with its length, because a
  // plain literal would end at the zero byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a%20b", "a b"},
      {"Bj%C3%B6rk%c3%b6", "Björkö"},
      {"100%25", "100%"},
      {"%zz%2", "%zz%2"},
      {"%%41", "%A"},
      {"%41", "A"},
      {"a+b", "a+b"},
      {"%", "%"},
      {"%00%0A", std::string("\0\n", 2)},
      {"", ""},
  };
  // The undecoded text is printed on failure, as the decoded one may hold a zero byte or a line
  // break.
  for (const auto& [text, decoded] : cases) EXPECT_EQ(percentDecode(text), decoded) << text;
}

// Covers one entry at a time, already free of its line end and outer blanks. The result is either
// an absolute path or nullopt, so a caller never gets a path that depends on the working folder.
TEST(M3uReading, AnEntryNamesAnAbsolutePathOrNothing) {
  const fs::path lists = "/lists";
  const std::optional<fs::path> none;
  // Paths come back with their dots in place, as in "/lists/../Other/b.flac"; parseM3u is what
  // resolves them. The checks for control characters and UTF-8 apply to the decoded text:
  // "a%0A.mp3" is harmless as written, but names a file with a line break once decoded.
  // "file:/Music/b.flac" lacks the two slashes of a file URL, so it is read as a relative path.
  const std::vector<std::pair<std::string, std::optional<fs::path>>> cases = {
      {"file:///Music/a.mp3", "/Music/a.mp3"},
      {"file://localhost/Music/a.mp3", "/Music/a.mp3"},
      {"file:////server/share/a.mp3", "//server/share/a.mp3"},
      {"file:///C:/Music/a.mp3", "/C:/Music/a.mp3"},
      {"file:///Music/Dune%20Pilots%20-%20One.mp3", "/Music/Dune Pilots - One.mp3"},
      {"file:///Music/%zz.mp3", "/Music/%zz.mp3"},
      {"file:///Music/x/../a.mp3", "/Music/x/../a.mp3"},
      // Relative file URLs would be taken from the working folder: they name nothing.
      {"file://a.mp3", none},
      {"file://server/share/a.mp3", none},
      {"file://localhost", none},
      {"file://", none},
      // Decoded control characters and bytes that are not UTF-8.
      {"file:///Music/a%00.mp3", none},
      {"file:///Music/a%0A.mp3", none},
      {"file:///Music/a%0D.mp3", none},
      {"file:///Music/a%09.mp3", none},
      {"file:///Music/a%C2%85.mp3", none},
      {"file:///Music/a%FF.mp3", none},
      // Plain paths: absolute as they are, relative from the list's folder.
      {"/Music/b.flac", "/Music/b.flac"},
      {"b.flac", "/lists/b.flac"},
      {"../Other/b.flac", "/lists/../Other/b.flac"},
      {"file:/Music/b.flac", "/lists/file:/Music/b.flac"},
      {"..\\Other\\b.flac", "/lists/..\\Other\\b.flac"},  // a backslash is part of a name here
      {"Bj\xF6rk.mp3", none},                               // Latin-1, not UTF-8
  };
  for (const auto& [entry, path] : cases) EXPECT_EQ(m3uEntryPath(entry, lists), path) << entry;

  // The entry itself is plain ASCII here; the folder's byte E9 alone makes the joined path invalid
  // UTF-8, so the check has to cover the whole path and not just the entry.
  EXPECT_EQ(m3uEntryPath("a.mp3", "/lists/caf\xE9"), none) << "a folder with no UTF-8 form";
  // Joining "a.mp3" to an empty folder would give the relative path "a.mp3", which breaks the rule
  // that a result is absolute.
  EXPECT_EQ(m3uEntryPath("a.mp3", ""), none) << "a relative folder";
}

// LF, CR LF and a lone CR each end a line, and all the texts below must give the same three
// entries.
TEST(M3uReading, ListsOfEveryLineEndReadTheSame) {
  using Entries = std::vector<std::optional<fs::path>>;
  // The last path shows the normalising step: "../Other/c.ogg" joined to "/lists" is
  // "/lists/../Other/c.ogg", which parseM3u shortens to "/Other/c.ogg". Paths compare part by
  // part, so the longer form would not be equal.
  const Entries expected = {"/Music/a.mp3", "/lists/b.flac", "/Other/c.ogg"};
  // A line is trimmed before it is judged, so "  #indented comment" is a comment and a line of
  // blanks is no entry. In the last case a byte order mark left in place would stop "/Music/a.mp3"
  // from starting with a slash, and it would be taken as relative to the list's folder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"clean", "#EXTM3U\n#EXTINF:1,A\n/Music/a.mp3\nb.flac\n../Other/c.ogg\n"},
      {"no header, no last LF", "/Music/a.mp3\nb.flac\n../Other/c.ogg"},
      {"BOM and CR LF", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,A\r\n/Music/a.mp3\r\nb.flac\r\n../Other/c.ogg\r\n"},
      {"CR alone", "#EXTM3U\r#EXTINF:1,A\r/Music/a.mp3\rb.flac\r../Other/c.ogg\r"},
      {"blank lines and comments",
       "\n\n  \t \n#EXTM3U\n# a comment\n  #indented comment\n/Music/a.mp3\n\r\n#EXTVLCOPT:x\nb.flac\n\n"
       "../Other/c.ogg\n\n"},
      {"spaces and tabs around", "  /Music/a.mp3 \t\n\tb.flac\r\t \r\n ../Other/./x/../c.ogg  "},
      {"BOM before an entry", "\xEF\xBB\xBF/Music/a.mp3\nb.flac\n../Other/c.ogg"},
  };
  for (const auto& [what, text] : cases) EXPECT_EQ(parseM3u(text, "/lists"), expected) << what;

  // An entry that names nothing keeps its place, to be counted as not found.
  EXPECT_EQ(parseM3u("file://a.mp3\n/Music/a.mp3\nfile:///x%00.mp3\n", "/lists"),
            (Entries{std::nullopt, "/Music/a.mp3", std::nullopt}));
  // An empty text, or one with only a byte order mark, gives no entries at all, not one nullopt
  // that would be counted as not found.
  EXPECT_TRUE(parseM3u("", "/lists").empty());
  EXPECT_TRUE(parseM3u("\xEF\xBB\xBF", "/lists").empty());
}

// ---- Export and import on a real database ----

class M3uFileTest : public fixtures::LibraryTest {
 protected:
  // The store belongs to the same database that import() hands over, so playlists and tracks are
  // changed on one connection and can share a transaction.
  PlaylistStore& store() { return db().playlists(); }

  // Stores a track under `path` (the file need not exist: entries are found by their path).
  std::int64_t addAt(const fs::path& path, const TrackTags& trackTags) {
    EXPECT_TRUE(db().upsertTrack(path, {1, 1}, trackTags, Analysis::drop));
    // The outer value() throws if the query fails; value_or(0) covers a query that worked but
    // found no track, after the failed expectation above has been recorded.
    return db().trackIdByPath(path).value().value_or(0);
  }

  // Entries are stored in the order given, and an id may appear more than once.
  std::int64_t playlist(const std::string& name, const std::vector<std::int64_t>& entries) {
    const std::int64_t id = store().insert(name).value();
    EXPECT_TRUE(store().setEntries(id, entries));
    return id;
  }

  // Reads tagReader_ at the time of the call, so a test can put in its own reader first, as the
  // write lock test does.
  std::expected<api::PlaylistImport, std::string> import(const fs::path& list) {
    return importM3uFile(list, db(), store(), tagReader_);
  }

  // Takes the tags from the file's name and not its content, so these tests do not depend on what
  // is stored inside the audio files.
  TagReader tagReader_ = [](const fs::path& path) { return tagsFromFileName(path); };
};

// The set holds the first track again at its end, so the exact text shows that entry order and
// repeats survive the trip through the database.
TEST_F(M3uFileTest, ExportWritesThePlaylistAsItsExactText) {
  const std::int64_t one = addAt("/music/Dune Pilots - One.mp3", tags("Dune Pilots", "One", "", "", 0, 245.5));
  const std::int64_t two = addAt("/music/two.flac", tags("", "Two", "", "", 0, 245.4));
  const std::int64_t set = playlist("Set", {one, two, one});
  const std::int64_t empty = playlist("Empty", {});

  const fs::path file = dir_.file("Set.m3u8");
  ASSERT_TRUE(exportM3uFile(set, file, store()));
  EXPECT_EQ(readBytes(file),
            "#EXTM3U\n"
            "#EXTINF:246,Dune Pilots - One\n/music/Dune Pilots - One.mp3\n"
            "#EXTINF:245,Two\n/music/two.flac\n"
            "#EXTINF:246,Dune Pilots - One\n/music/Dune Pilots - One.mp3\n");

  // The file is replaced, not appended to.
  for (const std::int64_t id : {empty, std::int64_t{999}}) {
    // No playlist has the id 999. Its export does not fail: it writes the header alone, like that
    // of the empty playlist. As the file held three entries before, this also shows that nothing
    // of the old text is left.
    ASSERT_TRUE(exportM3uFile(id, file, store()));
    EXPECT_EQ(readBytes(file), "#EXTM3U\n") << id;
  }
}

// Each place fails for its own reason, yet the caller gets the same message with the path it asked
// for.
TEST_F(M3uFileTest, ExportSaysCannotWriteWhereNoFileCanBeWritten) {
  const std::int64_t set = playlist("Set", {addAt("/music/a.mp3", tags("A", "a"))});
  fs::create_directories(dir_.file("a folder.m3u"));
  std::vector<fs::path> places = {dir_.file("a folder.m3u"), dir_.file("no such folder") / "Set.m3u"};
  // A device that takes no bytes: the failure shows only when the file is closed.
  if (fs::exists("/dev/full")) places.push_back("/dev/full");
  for (const fs::path& place : places) {
    const auto written = exportM3uFile(set, place, store());
    ASSERT_FALSE(written) << place;
    EXPECT_EQ(written.error(), "cannot write " + place.string());
  }
  // An export that fails must not have removed or replaced the folder that was in its way.
  EXPECT_TRUE(fs::is_directory(dir_.file("a folder.m3u")));
}

TEST_F(M3uFileTest, AnExportOnAFullDiskLeavesTheOldListByteForByte) {
  // The long path makes the new list larger than the limit of 16 bytes set below.
  const std::int64_t set = playlist("Set", {addAt("/music/a long name for a track.mp3", tags("A", "a"))});
  const fs::path file = dir_.file("Set.m3u8");
  // CR LF line ends and a comment are things the exporter does not write, so this text can only
  // still be there if the old file was left alone.
  const std::string old = "#EXTM3U\r\n# the DJ's own list, written elsewhere\r\n/music/b.mp3\r\n";
  writeBytes(file, old);
  std::expected<void, std::string> written;
  {
    // The header line takes 8 bytes and "#EXTINF:" another 8, so the limit cuts the new list in
    // the middle of its first label. The block keeps the limit to the export; the result is
    // declared outside it so that it can be checked afterwards.
    test::FileSizeLimit full(16);  // the new list's first 16 bytes fit, the rest does not
    if (!full.active()) GTEST_SKIP() << "cannot limit the file size here";
    written = exportM3uFile(set, file, store());
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "cannot write " + file.string());
  EXPECT_EQ(readBytes(file), old);
  // A partly written helper file beside the list, under a hidden name that starts with the list's
  // own, must be gone after the failure too.
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".Set.m3u8")) << "left behind: " << entry.path();
}

TEST_F(M3uFileTest, ExportIntoAFolderThatMayNotBeWrittenSaysSo) {
  // Root is not held back by permission bits, so the export would succeed and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "running as root: every folder may be written";
  const std::int64_t set = playlist("Set", {addAt("/music/a.mp3", tags("A", "a"))});
  const fs::path locked = dir_.file("locked");
  fs::create_directories(locked);
  // Read and execute let the folder be entered and listed; only creating a file in it is refused.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const auto written = exportM3uFile(set, locked / "Set.m3u8", store());
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "cannot write " + (locked / "Set.m3u8").string());
}

TEST_F(M3uFileTest, AnExportedPlaylistImportsAsTheSameEntries) {
  const fs::path music = dir_.file("music");
  // Names that a careless reader would spoil: a "#" that does not start its line, a percent sign
  // in a plain path, and a leading space that trimming cannot reach because the folder comes
  // before it. None of these files is created, so an entry whose path came back changed would not
  // be found.
  const std::vector<std::int64_t> entries = {
      addAt(music / "Dune Pilots - One More Time.mp3", tags("Dune Pilots", "One More Time", "", "", 0, 320)),
      addAt(music / "Björk - Jóga.flac", tags("Björk", "Jóga")),
      addAt(music / "Sub Folder" / "Name with #hash.wav", tags("", "")),
      addAt(music / "100% Pure.mp3", tags("", "100% Pure")),
      addAt(music / " leading space.ogg", tags("", "x")),
  };
  // Five tracks but six entries: the second track is added again at the end, and the import must
  // keep both of its places.
  std::vector<std::int64_t> twice = entries;
  twice.push_back(entries[1]);
  const std::int64_t set = playlist("Set", twice);

  const fs::path file = dir_.file("Set.m3u8");
  ASSERT_TRUE(exportM3uFile(set, file, store()));
  const auto imported = import(file);
  ASSERT_TRUE(imported) << imported.error();
  // The exported playlist "Set" is still in the database, so the name taken from the file gets the
  // next free number.
  EXPECT_EQ(imported->name, "Set (2)");
  EXPECT_EQ(imported->tracks, twice.size());
  EXPECT_EQ(imported->notFound, 0u);
  EXPECT_EQ(store().entries(store().idByName("Set (2)").value().value()).value(), twice);
  EXPECT_EQ(db().trackCount().value(), 5) << "every entry was found by its path; nothing was added";
}

TEST_F(M3uFileTest, AFailingStepLeavesNeitherThePlaylistNorItsNewTracks) {
  const fs::path music = dir_.file("music");
  fs::create_directories(music);
  zel::test::writeAudioFile(music / "new.wav", zel::test::silence(64), zel::test::AudioFileType::wav);
  const fs::path list = dir_.file("Party.m3u");
  writeBytes(list, "#EXTM3U\nmusic/new.wav\n");
  // The trigger fails the import late, at the first entry, when the new track and the playlist
  // have already been written. RAISE(ABORT) undoes only the failing statement and leaves the
  // transaction open, so the import has to roll the rest back itself.
  ASSERT_TRUE(db().connection().exec(
      "CREATE TRIGGER refuse_entries BEFORE INSERT ON playlist_entries "
      "BEGIN SELECT RAISE(ABORT, 'entries refused'); END"));

  const auto imported = import(list);
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error(), "database query failed: entries refused");
  // A transaction left open here would hold the lock and swallow later writes on this connection.
  EXPECT_FALSE(db().connection().inTransaction());
  EXPECT_EQ(db().trackCount().value(), 0) << "the track the import added is gone with it";
  EXPECT_TRUE(store().list().value().empty());

  // With the trigger gone, the same list imports on the same connection. The name is "Party" and
  // not "Party (2)", which shows that the failed attempt left no playlist behind.
  ASSERT_TRUE(db().connection().exec("DROP TRIGGER refuse_entries"));
  const auto again = import(list);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->name, "Party");
  EXPECT_EQ(again->tracks, 1u);
}

// A list whose file name is not UTF-8 (a Latin-1 name) still imports; its playlist shows the
// byte that has no text form.
TEST_F(M3uFileTest, AListNamedInAnotherCodePageGetsANameThatShowsItsBytes) {
  const fs::path list = dir_.file("Caf\xE9.m3u");
  // A list with only its header is no error: it gives an empty playlist, which is enough to test
  // the name.
  writeBytes(list, "#EXTM3U\n");
  const auto imported = import(list);
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(imported->name, "Caf\\xe9");
  EXPECT_EQ(store().list().value().at(0).name, "Caf\\xe9");
}

// The import looks tracks up before it writes them. Were its transaction deferred, a write that
// the other connection committed in between (the user adding a folder) would make its first write
// fail at once with a stale snapshot; it holds the write lock from its start instead.
TEST_F(M3uFileTest, TheImportHoldsTheWriteLockFromItsStart) {
  const fs::path music = dir_.file("music");
  fs::create_directories(music);
  zel::test::writeAudioFile(music / "new.wav", zel::test::silence(64), zel::test::AudioFileType::wav);
  const fs::path list = dir_.file("Party.m3u");
  writeBytes(list, "music/new.wav\n");

  auto other = DatabaseConnection::open(databasePath());
  ASSERT_TRUE(other) << other.error();
  // The other connection writes from inside the import, which cannot finish until that write
  // returns. Waiting for the lock would be pointless, so the write is made to fail at once.
  ASSERT_TRUE(other->exec("PRAGMA busy_timeout = 0"));
  // Empty means that the reader was never called; otherwise it holds the result of the other
  // connection's write. Without that difference, an import that skipped the reader could pass
  // unnoticed.
  std::optional<std::expected<void, std::string>> otherWrite;
  // The reader runs once the lookup has missed the new file and before its track is written, which
  // is exactly the gap the lock must cover. It captures local variables by reference, so it may
  // only be called during this test.
  tagReader_ = [&](const fs::path& path) {
    otherWrite = other->exec("INSERT INTO folders (path) VALUES ('/elsewhere')");
    return tagsFromFileName(path);
  };

  const auto imported = import(list);
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(imported->tracks, 1u);
  ASSERT_TRUE(otherWrite.has_value()) << "the tags of the new file were read";
  ASSERT_FALSE(*otherWrite) << "the other connection wrote while the import ran";
  EXPECT_EQ(otherWrite->error(), "database command failed: database is locked");
  // The same statement now succeeds, so the earlier refusal came from the lock and not from the
  // statement itself.
  EXPECT_TRUE(other->exec("INSERT INTO folders (path) VALUES ('/elsewhere')")) << "the lock ends with the import";
}

// ---- Through the service, as the playlist view uses it ----

class M3uServiceTest : public fixtures::ServiceTest {
 protected:
  // The paths of the playlist's tracks in entry order.
  std::vector<fs::path> playlistPaths(const std::string& name) {
    const auto listed = library().playlists().list().value();
    for (const auto& info : listed) {
      if (info.name != name) continue;
      const auto tracks = library().playlists().tracks(info.id);
      EXPECT_TRUE(tracks) << tracks.error();
      std::vector<fs::path> paths;
      // A failed query has been recorded above, and value_or then gives an empty list where
      // value() would throw.
      for (const auto& t : tracks.value_or(std::vector<api::LibraryTrack>{})) paths.push_back(t.path);
      return paths;
    }
    // ASSERT macros need a function that returns void, so a missing playlist is recorded as a
    // failure and an empty list is returned.
    ADD_FAILURE() << "no playlist " << name;
    return {};
  }

  // The call returns no result of its own. The outcome is read from the status once the service is
  // idle: lastError for a failure, lastImport for the summary.
  api::LibraryStatus importAndWait(const fs::path& list) {
    library().playlists().importM3u(list);
    return waitIdle();
  }
};

TEST_F(M3uServiceTest, ImportsEveryKindOfEntryAndCountsWhatItFound) {
  // The expected paths are compared exactly with those the library stores, so a symbolic link on
  // the way to the temporary folder must be resolved first.
  const fs::path root = fs::canonical(dir_.path());
  const fs::path known = writeFile("Known - Track.wav");
  writeFile("Accent é 100%.wav");
  writeFile("Last.wav");
  writeFile("cover.jpg");
  // A folder with an audio extension: judging by the name alone would count it as a track.
  fs::create_directories(music() / "folder.mp3");
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  zel::test::writeAudioFile(outside / "New One.flac", zel::test::tone(4410, 440), zel::test::AudioFileType::flac);
  open();
  scanMusic();
  // The three audio files in the music folder. The picture, the folder and the file under
  // "outside" are not among them.
  ASSERT_EQ(library().status().trackCount, 3);

  const fs::path lists = root / "lists";
  fs::create_directories(lists);
  const std::string m = (root / "music").string();
  // Ten entries, five of them found: the known track, the outside file by relative path and again
  // by localhost URL, the escaped name, and the last line. Not found are the URL without an
  // absolute path, the missing file, the picture, the folder and the name with a zero byte. Cut at
  // that zero byte, the name would wrongly match "Last.wav".
  writeBytes(lists / "Party.m3u8",
             "\xEF\xBB\xBF#EXTM3U\r\n"
             "#EXTINF:1,Known - Track\r\n" +
                 m + "/Known - Track.wav\r\n"
                 "\r\n"
                 " \t \r\n"
                 "# a comment\r\n"
                 "#EXTINF:0,New One\r\n"
                 "../outside/New One.flac\r\n"
                 "file://" + m + "/Accent%20%C3%A9%20100%25.wav\r\n"
                 "file://localhost" + root.string() + "/outside/New%20One.flac\r\n"
                 "file://Known - Track.wav\r\n" +
                 m + "/gone.wav\r\n" +
                 m + "/cover.jpg\r\n" +
                 m + "/folder.mp3\r\n"
                 "file://" + m + "/Last.wav%00.txt\r\n"
                 "\t../music/./sub/../Last.wav  ");

  api::LibraryStatus status = importAndWait(lists / "Party.m3u8");
  EXPECT_EQ(status.lastError, "");
  ASSERT_TRUE(status.lastImport.has_value());
  EXPECT_EQ(status.lastImport->name, "Party");
  EXPECT_EQ(status.lastImport->tracks, 5u);
  EXPECT_EQ(status.lastImport->notFound, 5u);
  const std::vector<fs::path> expected = {fs::canonical(known), outside / "New One.flac",
                                          root / "music" / "Accent é 100%.wav", outside / "New One.flac",
                                          root / "music" / "Last.wav"};
  EXPECT_EQ(playlistPaths("Party"), expected);

  // The file outside the music folders became a track: tags read, not analysed.
  EXPECT_EQ(status.trackCount, 4);
  const auto added = library().track(idOf(outside / "New One.flac"));
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->title, "New One");
  EXPECT_FALSE(added->analyzed);

  // The same list again: a playlist of its own, the tracks it found already known.
  const int reads = tagReads_;
  for (const char* name : {"Party (2)", "Party (3)"}) {
    status = importAndWait(lists / "Party.m3u8");
    EXPECT_EQ(status.lastError, "");
    ASSERT_TRUE(status.lastImport.has_value());
    EXPECT_EQ(status.lastImport->name, name);
    EXPECT_EQ(status.lastImport->tracks, 5u);
    EXPECT_EQ(status.lastImport->notFound, 5u);
    EXPECT_EQ(playlistPaths(name), expected);
  }
  EXPECT_EQ(tagReads_, reads) << "no tags read again";
  EXPECT_EQ(status.trackCount, 4);
}

// One good import comes first, so that there is a playlist, a summary and a revision that the
// failures could damage.
TEST_F(M3uServiceTest, FailuresReachLastErrorAndChangeNothing) {
  open();
  const fs::path list = dir_.file("Set.m3u");
  writeBytes(list, writeFile("a.wav").string() + "\n");
  api::LibraryStatus status = importAndWait(list);
  ASSERT_EQ(status.lastError, "");
  const api::PlaylistImport first = status.lastImport.value();
  fs::create_directories(dir_.file("Folder.m3u"));

  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string message;
  };
  // Declared before the cases because the export lambda captures it by reference and runs later,
  // in the loop.
  const std::int64_t set = library().playlists().list().value().at(0).id;
  const Case cases[] = {
      {"a list that is not there", [&] { library().playlists().importM3u(dir_.file("Gone.m3u")); },
       "cannot read " + dir_.file("Gone.m3u").string()},
      {"a folder as the list", [&] { library().playlists().importM3u(dir_.file("Folder.m3u")); },
       "cannot read " + dir_.file("Folder.m3u").string()},
      {"an export onto a folder", [&] { library().playlists().exportM3u(set, dir_.file("Folder.m3u")); },
       "cannot write " + dir_.file("Folder.m3u").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken again for each case, just before it runs, so a change is blamed on the case that made
    // it.
    const std::uint64_t revision = library().status().revision;
    c.fail();
    status = waitIdle();
    EXPECT_EQ(status.lastError, c.message);
    EXPECT_EQ(status.revision, revision);
    EXPECT_EQ(status.lastImport->name, first.name) << "the last import's summary stays";
    EXPECT_EQ(library().playlists().list().value().size(), 1u);
  }

  // The last case left an error behind; a command that succeeds must clear it.
  library().playlists().exportM3u(set, dir_.file("Out.m3u8"));
  status = waitIdle();
  EXPECT_EQ(status.lastError, "");
  EXPECT_EQ(readBytes(dir_.file("Out.m3u8")), "#EXTM3U\n#EXTINF:0,a\n" + (music() / "a.wav").string() + "\n");
}

// ---- Lists as other players write them ----

#ifdef ZEL_M3U_TESTDATA
TEST_F(M3uServiceTest, ListsAsOtherPlayersWriteThemImportWithTheirCounts) {
  const fs::path source = ZEL_M3U_TESTDATA;
  if (!fs::is_directory(source))
    GTEST_SKIP() << "no M3U lists in " << source << " (they are beside the project only)";

  // The layout the lists name: every path of files.txt below a root of our own.
  const fs::path root = fs::canonical(dir_.path()) / "root";
  std::string names = readBytes(source / "files.txt");
  // Cuts the text at each LF. The min turns "not found" into the end of the text, so a last line
  // without LF still counts, and start then passes the size and ends the loop. For "a\nb" the
  // pieces are 0 to 1 and 2 to 3, then start is 4. Empty lines create nothing.
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = std::min(names.find('\n', start), names.size());
    if (end > start) {
      const fs::path file = root / names.substr(start, end - start);
      fs::create_directories(file.parent_path());
      // The files are empty, so an entry here is found because its path names a file, not because
      // it holds audio.
      writeBytes(file, "");
    }
    start = end + 1;
  }
  fs::create_directories(root / "Playlists");
  open();

  struct Case {
    const char* list;
    std::uint64_t found;
    std::uint64_t notFound;
    std::vector<std::string> files;  // the found entries below root/Music, in list order
  };
  // The last list finds nothing and yet imports without an error: its playlist exists and is
  // empty, with both entries counted as not found.
  const std::vector<Case> cases = {
      {"vlc.m3u", 3, 1, {"Daft Punk - One More Time.mp3", "Björk - Jóga.flac", "100% Pure.mp3"}},
      {"relative.m3u8", 4, 1,
       {"Daft Punk - One More Time.mp3", "Sub Folder/Track 03.ogg", "Sub Folder/Name with #hash.wav",
        "Ελληνικά - Τραγούδι.mp3"}},
      {"cr-only.m3u", 2, 0, {"Daft Punk - One More Time.mp3", "Björk - Jóga.flac"}},
      {"windows.m3u", 0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::string text = readBytes(source / c.list);
    ASSERT_FALSE(text.empty());
    // The lists carry a marker of six characters where the root belongs, as the temporary folder
    // differs from run to run. The search goes on from the start of the inserted path, so it ends
    // only because that path does not contain the marker itself.
    for (std::size_t at = text.find("@ROOT@"); at != std::string::npos; at = text.find("@ROOT@", at))
      text.replace(at, 6, root.string());
    // Relative entries are resolved from the list's own folder, so the list must lie in
    // "Playlists", beside "Music", before it is imported.
    const fs::path list = root / "Playlists" / c.list;
    writeBytes(list, text);

    const api::LibraryStatus status = importAndWait(list);
    EXPECT_EQ(status.lastError, "");
    ASSERT_TRUE(status.lastImport.has_value());
    EXPECT_EQ(status.lastImport->name, list.stem().string());
    EXPECT_EQ(status.lastImport->tracks, c.found);
    EXPECT_EQ(status.lastImport->notFound, c.notFound);
    std::vector<fs::path> expected;
    for (const std::string& file : c.files) expected.push_back(root / "Music" / file);
    EXPECT_EQ(playlistPaths(list.stem().string()), expected);
  }
}
#endif

}  // namespace
}  // namespace zel::core::library
