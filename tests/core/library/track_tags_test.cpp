/*
 * Runs the tag functions against real audio files written into a temporary directory, so TagLib's
 * own parsing and saving are part of what is checked. Most tests follow one path: the fixture
 * writes a tone, TagLib or raw byte edits put it into a known state, and readTags or writeTags is
 * then judged by what a fresh read returns. The file name tests need no file, since they work on
 * path strings alone. Helpers close their TagLib file before the code under test opens the same
 * path, so it sees what was saved and not a half-written state.
 */
#include "core/library/track_tags.h"

#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <cmath>

#include "tests/support/audio_files.h"
#include "tests/core/library/test_files.h"
#include "tests/support/temp_dir.h"

namespace zel::core::library {
namespace {

using api::LibraryTagChange;
using AudioFormat = zel::test::AudioFileType;
using fixtures::readBytes;
using fixtures::writeBytes;

struct FormatCase {
  AudioFormat format;
  // Includes the dot, because the tests append it directly to a base name.
  const char* extension;
};

const FormatCase formats[] = {
    {AudioFormat::wav, ".wav"},
    {AudioFormat::flac, ".flac"},
    {AudioFormat::oggVorbis, ".ogg"},
    {AudioFormat::mp3, ".mp3"},
};

// TagLib reads a plain char pointer as Latin-1 unless told otherwise. Without the UTF8 argument
// the two bytes c3 b6 would become two characters instead of one, and names with accents would
// fail to compare.
TagLib::String text(const char* utf8) { return TagLib::String(utf8, TagLib::String::UTF8); }

// Goes through TagLib directly and not through writeTags, so reading is tested independently of
// writing. An empty string or a year of 0 leaves that field without a value. The ASSERT macros
// return from this helper only: after a failure the calling test is marked failed but runs on.
void tagFile(const std::filesystem::path& path, const char* artist, const char* title, const char* album,
             const char* genre, unsigned year) {
  TagLib::FileRef file(path.c_str());
  ASSERT_FALSE(file.isNull()) << path;
  file.tag()->setArtist(text(artist));
  file.tag()->setTitle(text(title));
  file.tag()->setAlbum(text(album));
  file.tag()->setGenre(text(genre));
  file.tag()->setYear(year);
  ASSERT_TRUE(file.save()) << path;
}

// An MP3 with only an ID3v1 tag, as old rips have them.
void tagId3v1Only(const std::filesystem::path& path, const char* genre, const char* comment) {
  TagLib::MPEG::File file(path.c_str());
  // Passing true creates the tag if the file has none. The file object owns it, so the pointer
  // must not be deleted or used after file is gone.
  TagLib::ID3v1::Tag* tag = file.ID3v1Tag(true);
  tag->setArtist("Old Artist");
  tag->setTitle("Old Title");
  // ID3v1 stores a genre as a one-byte index into a fixed list, so the name given must be on that
  // list. Free text fits only in the comment.
  tag->setGenre(genre);
  tag->setComment(comment);
  // StripOthers removes other kinds of tag the encoder may have written; an ID3v2 tag left behind
  // would defeat the ID3v1-only cases.
  ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers));
}

class TagFileTest : public ::testing::Test {
 protected:
  // Writes a tone without artist or title and returns its path. Loops that pass the same name
  // again start from a newly written file, so tags from the previous case do not carry over.
  std::filesystem::path tone(const std::string& name, AudioFormat format, double seconds = 1.0) {
    const auto path = dir_.file(name);
    zel::test::writeAudioFile(
        path, zel::test::tone(static_cast<std::uint64_t>(seconds * 44100), 440, 0.25f), format);
    return path;
  }

  zel::test::TempDir dir_;
};

TEST_F(TagFileTest, ReadsEveryFieldAndTheLengthOfEachFormat) {
  for (const auto& f : formats) {
    SCOPED_TRACE(f.extension);
    const auto path = tone(std::string("tagged") + f.extension, f.format, 2.0);
    tagFile(path, "Bj\xc3\xb6rk", "J\xc3\xb3ga", "Homogenic", "Trip Hop", 1997);
    const TrackTags tags = readTags(path);
    EXPECT_EQ(tags.artist, "Bj\xc3\xb6rk");
    EXPECT_EQ(tags.title, "J\xc3\xb3ga");
    EXPECT_EQ(tags.album, "Homogenic");
    EXPECT_EQ(tags.genre, "Trip Hop");
    EXPECT_EQ(tags.year, 1997);
    // Compressed formats may round the length to their frames and encoder delay.
    EXPECT_NEAR(tags.duration, 2.0, 0.1);
  }
}

// Headers damaged so that the length TagLib computes overflows, or names no real track: the
// frame count of an MP3's Xing header, the granule position of an Ogg file's last page.
TEST_F(TagFileTest, ALengthThatOverflowsOrNoTrackHasIsUnknown) {
  // Overwrites as many bytes as value holds, so the file keeps its size and all later offsets.
  // Values containing zero bytes need a string_view with an explicit length, as one built from the
  // bare literal would end at the first zero.
  const auto setBytes = [](std::string& bytes, std::size_t at, std::string_view value) {
    bytes.replace(at, value.size(), value);
  };
  const struct {
    const char* what;
    AudioFormat format;
    // A plain function pointer accepts only lambdas without captures, which is why setBytes is
    // handed in as a parameter. The MP3 cases skip the 4-byte Xing mark and 4 bytes of flags to
    // reach the big-endian frame count: 00 4c 4b 40 is 5,000,000. The Ogg cases skip 6 bytes of
    // the last page's header to reach the little-endian granule position, so a final 40 gives
    // 2^62.
    void (*damage)(std::string& bytes, decltype(setBytes)& set);
  } cases[] = {
      {"mp3 claiming 4294967295 frames", AudioFormat::mp3,
       [](std::string& b, decltype(setBytes)& set) { set(b, b.find("Xing") + 8, "\xff\xff\xff\xff"); }},
      // 5,000,000 frames of 1152 samples at 44100 Hz: 36 hours in a file of a few kilobytes.
      {"mp3 claiming a day and a half", AudioFormat::mp3,
       [](std::string& b, decltype(setBytes)& set) { set(b, b.find("Xing") + 8, std::string_view("\x00\x4c\x4b\x40", 4)); }},
      {"ogg whose last page ends at granule 2^62", AudioFormat::oggVorbis,
       [](std::string& b, decltype(setBytes)& set) {
         set(b, b.rfind("OggS") + 6, std::string_view("\x00\x00\x00\x00\x00\x00\x00\x40", 8));
       }},
      // 10^12 frames: 22.7 million seconds at 44100 Hz.
      {"ogg whose last page ends at granule 10^12", AudioFormat::oggVorbis,
       [](std::string& b, decltype(setBytes)& set) {
         set(b, b.rfind("OggS") + 6, std::string_view("\x00\x10\xa5\xd4\xe8\x00\x00\x00", 8));
       }},
      {"ogg whose last page ends at granule 2^63-1", AudioFormat::oggVorbis,
       [](std::string& b, decltype(setBytes)& set) {
         set(b, b.rfind("OggS") + 6, std::string_view("\xff\xff\xff\xff\xff\xff\xff\x7f", 8));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = tone(std::string("Artist - Damaged") + std::string(zel::test::extensionOf(c.format)), c.format);
    // Proves the undamaged file has a readable length, so the 0 expected below can only come from
    // the damage.
    ASSERT_NEAR(readTags(path).duration, 1.0, 0.1);
    std::string bytes = readBytes(path);
    c.damage(bytes, setBytes);
    writeBytes(path, bytes);
    const TrackTags tags = readTags(path);
    EXPECT_EQ(tags.duration, 0);
    EXPECT_EQ(tags.title, "Damaged") << "the rest is read as before";
  }
}

// The tones carry no tags, so the name is the only source: underscores turn into blanks and the
// text is split at the separator. Fields a name cannot supply stay at "" and 0.
TEST_F(TagFileTest, ArtistAndTitleComeFromTheFileNameWhenTheTagsHaveNone) {
  for (const auto& f : formats) {
    SCOPED_TRACE(f.extension);
    const auto path = tone(std::string("Some_Artist - Some_Title") + f.extension, f.format);
    const TrackTags tags = readTags(path);
    EXPECT_EQ(tags.artist, "Some Artist");
    EXPECT_EQ(tags.title, "Some Title");
    EXPECT_EQ(tags.album, "");
    EXPECT_EQ(tags.year, 0);
  }
  // A tag's title stays; only the missing artist comes from the name.
  const auto path = tone("X - Y.mp3", AudioFormat::mp3);
  tagFile(path, "", "Tagged Title", "", "", 0);
  const TrackTags tags = readTags(path);
  EXPECT_EQ(tags.artist, "X");
  EXPECT_EQ(tags.title, "Tagged Title");
}

TEST(TagsFromFileName, SplitsAtTheFirstSeparator) {
  // The separator is a hyphen with a blank on both sides, so "Artist -Title" is all title, and "A
  // - B - C" splits once into "A" and "B - C". Only the last extension is dropped, which leaves
  // "a.b.c"; ".mp3" and ".." count as names without an extension. A side holding nothing but
  // blanks becomes empty.
  const struct {
    const char* path;
    const char* artist;
    const char* title;
  } cases[] = {
      {"/m/Some_Artist - Some_Title.mp3", "Some Artist", "Some Title"},
      {"/m/A - B - C.flac", "A", "B - C"},
      {"/m/Intro.wav", "", "Intro"},
      {"/m/  - Title.ogg", "", "Title"},
      {"/m/ - .mp3", "", ""},
      {"/m/Artist -Title.mp3", "", "Artist -Title"},
      {"/m/a.b.c.mp3", "", "a.b.c"},
      {"/m/.mp3", "", ".mp3"},
      {"/m/..", "", ".."},
      {"/m/Caf\xc3\xa9_Maritimo - Energia.mp3", "Caf\xc3\xa9 Maritimo", "Energia"},
      {"/m/caf\xe9.mp3", "", ""},  // no UTF-8 form: nothing to show
  };
  for (const auto& c : cases) {
    const TrackTags tags = tagsFromFileName(c.path);
    EXPECT_EQ(tags.artist, c.artist) << c.path;
    EXPECT_EQ(tags.title, c.title) << c.path;
  }
}

TEST(TagsFromFileName, FillsOnlyWhatIsEmpty) {
  TrackTags tags;
  tags.title = "From Tag";
  tags.album = "Album";
  const TrackTags filled = fillTagsFromFileName(tags, "/m/Name Artist - Name Title.mp3");
  EXPECT_EQ(filled.artist, "Name Artist");
  EXPECT_EQ(filled.title, "From Tag");
  EXPECT_EQ(filled.album, "Album");
  // With an artist already set, a name that yields none, such as "Intro", must not clear it.
  tags.artist = "From Tag";
  EXPECT_EQ(fillTagsFromFileName(tags, "/m/Intro.mp3").artist, "From Tag");
}

// For a file with only ID3v1, a comment that still has text after trimming takes precedence over
// the genre index; otherwise the index counts, here "Blues". Once an ID3v2 tag exists, its genre
// is used and the comment is ignored.
TEST_F(TagFileTest, TheId3v1CommentGivesTheGenreOfAnId3v1OnlyMp3) {
  const struct {
    const char* what;
    const char* comment;
    bool addId3v2;
    const char* genre;
  } cases[] = {
      {"comment with blanks around it", "  Deep House ", false, "Deep House"},
      {"empty comment", "", false, "Blues"},
      {"blank comment", "   ", false, "Blues"},
      {"an ID3v2 tag rules", "Deep House", true, "Jazz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = tone("old.mp3", AudioFormat::mp3);
    tagId3v1Only(path, "Blues", c.comment);
    if (c.addId3v2) {
      TagLib::MPEG::File file(path.c_str());
      file.ID3v2Tag(true)->setGenre("Jazz");
      // AllTags with StripNone keeps the ID3v1 tag and its comment beside the new ID3v2 tag, so
      // the case really tests which of the two wins.
      ASSERT_TRUE(file.save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone));
    }
    EXPECT_EQ(readTags(path).genre, c.genre);
    EXPECT_EQ(readTags(path).artist, "Old Artist");
  }
}

// The edit sets only the title, yet the genre that came from the comment must survive the save. If
// saving added an ID3v2 tag carrying the index's "Blues", that tag would rule and "Deep House"
// would be lost.
TEST_F(TagFileTest, EditingAnId3v1OnlyMp3KeepsTheGenreItsCommentGave) {
  const auto path = tone("old.mp3", AudioFormat::mp3);
  tagId3v1Only(path, "Blues", "Deep House");
  LibraryTagChange change;
  change.title = "New Title";
  ASSERT_TRUE(writeTags(path, change));
  const TrackTags tags = readTags(path);
  EXPECT_EQ(tags.title, "New Title");
  EXPECT_EQ(tags.artist, "Old Artist");
  EXPECT_EQ(tags.genre, "Deep House");
  // A genre the user sets wins.
  change = {};
  change.genre = "Techno";
  ASSERT_TRUE(writeTags(path, change));
  EXPECT_EQ(readTags(path).genre, "Techno");
}

TEST_F(TagFileTest, WritesEachFieldBackAndLeavesTheOthers) {
  for (const auto& f : formats) {
    SCOPED_TRACE(f.extension);
    const auto path = tone(std::string("edit") + f.extension, f.format);
    tagFile(path, "Artist", "Title", "Album", "Genre", 2001);

    // The steps build on each other in one file, so each expected row contains the changes of the
    // rows before it and the order matters. A field absent from the change must stay as it is, and
    // the empty first change must alter nothing. A negative year is stored as none: -5 reads back
    // as 0. The trailing 0 is the duration, which is not compared.
    const struct {
      LibraryTagChange change;
      TrackTags expected;
    } steps[] = {
        {{}, {"Artist", "Title", "Album", "Genre", 2001, 0}},
        {{.artist = "\xc3\x85sa"}, {"\xc3\x85sa", "Title", "Album", "Genre", 2001, 0}},
        {{.title = "T\xc3\xaftle"}, {"\xc3\x85sa", "T\xc3\xaftle", "Album", "Genre", 2001, 0}},
        {{.album = "LP"}, {"\xc3\x85sa", "T\xc3\xaftle", "LP", "Genre", 2001, 0}},
        {{.genre = "Dub"}, {"\xc3\x85sa", "T\xc3\xaftle", "LP", "Dub", 2001, 0}},
        {{.year = 1984}, {"\xc3\x85sa", "T\xc3\xaftle", "LP", "Dub", 1984, 0}},
        {{.year = -5}, {"\xc3\x85sa", "T\xc3\xaftle", "LP", "Dub", 0, 0}},
        {{.artist = "A", .title = "B", .album = "C", .genre = "D", .year = 2024}, {"A", "B", "C", "D", 2024, 0}},
    };
    for (const auto& step : steps) {
      const auto written = writeTags(path, step.change);
      ASSERT_TRUE(written) << written.error();
      const TrackTags tags = readTags(path);
      EXPECT_EQ(tags.artist, step.expected.artist);
      EXPECT_EQ(tags.title, step.expected.title);
      EXPECT_EQ(tags.album, step.expected.album);
      EXPECT_EQ(tags.genre, step.expected.genre);
      EXPECT_EQ(tags.year, step.expected.year);
    }
  }
}

// A refusal must come before anything is written, hence the byte comparison after the failed call.
// The FLAC case begins with the genuine "fLaC" marker, so a matching signature alone is not enough
// to be accepted.
TEST_F(TagFileTest, AFileThatIsNoAudioIsRefusedAndNotTouched) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"x.mp3", "this is a text file, not an MP3\n"},
      {"x.flac", "fLaC but not really"},
      {"empty.wav", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir_.file(c.name);
    writeBytes(path, c.bytes);
    LibraryTagChange change;
    change.artist = "Someone";
    const auto written = writeTags(path, change);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "cannot write tags of " + path.string() + ": not a readable audio file");
    EXPECT_EQ(readBytes(path), c.bytes);
    const TrackTags tags = readTags(path);  // still readable as a name
    EXPECT_EQ(tags.artist, "");
    EXPECT_EQ(tags.duration, 0);
  }
  // Even a change that sets nothing fails on a missing file, so an empty change is no shortcut
  // past opening it.
  const auto missing = writeTags(dir_.file("gone.ogg"), {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "cannot write tags of " + dir_.file("gone.ogg").string() + ": not a readable audio file");
}

TEST_F(TagFileTest, AFileThatCannotBeSavedSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: a read-only file can still be written";
  const auto path = tone("locked.flac", AudioFormat::flac);
  // Replaces all permissions with owner read. The file can still be opened and parsed, so the
  // failure arises at the save and gives a different message from that of an unreadable file.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  LibraryTagChange change;
  change.artist = "Someone";
  const auto written = writeTags(path, change);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "cannot write tags of " + path.string() + ": the file cannot be saved");
}

}  // namespace
}  // namespace zel::core::library
