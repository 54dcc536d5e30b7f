#include "core/library/track_query.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/library/track_columns.h"
#include "tests/core/library/test_library.h"

namespace zel::core::library {
namespace {

using api::LibraryQuery;
using api::LibrarySort;
using fixtures::tags;

LibraryQuery search(std::string text) {
  LibraryQuery query;
  query.text = std::move(text);
  return query;
}

const std::string artistOrder = " ORDER BY t.artist_key = '', t.artist_key, t.title_key, t.id";

TEST(TrackQueryBuilder, TurnsQueriesIntoOneSelectWithTextParameters) {
  LibraryQuery filters;
  filters.artist = "AC/DC";
  filters.title = "Th?nder*";
  filters.genre = "[Rock]";
  filters.year = "19";
  filters.missingOnly = true;
  filters.sortColumn = LibrarySort::title;
  filters.descending = true;
  filters.limit = 5;

  LibraryQuery unknownSort;
  unknownSort.sortColumn = static_cast<LibrarySort>(9);
  unknownSort.limit = std::numeric_limits<std::uint64_t>::max();

  const struct {
    const char* what;
    LibraryQuery query;
    std::string sql;
    std::vector<std::string> parameters;
  } cases[] = {
      {"empty", LibraryQuery{}, "SELECT C FROM tracks t" + artistOrder + " LIMIT 1000", {}},
      {"a word and a wildcard word", search("beat love*"),
       "SELECT C FROM tracks t WHERE t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)"
       " AND t.any_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"\"beat\"*", "*love**"}},
      {"quotes are doubled, words are not folded", search("Say \"Hi\"\t\xc3\x89t\xc3\xa9"),
       "SELECT C FROM tracks t WHERE t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)" +
           artistOrder + " LIMIT 1000",
       {"\"Say\"* \"\"\"Hi\"\"\"* \"\xc3\x89t\xc3\xa9\"*"}},
      {"wildcard words only, folded", search("L?VE *Punk"),
       "SELECT C FROM tracks t WHERE t.any_key GLOB ? AND t.any_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"*l?ve*", "**punk*"}},
      {"every filter", filters,
       "SELECT C FROM tracks t WHERE t.artist_key GLOB ? AND t.title_key GLOB ? AND t.genre_key GLOB ?"
       " AND t.missing = 1 AND t.year != 0 AND CAST(t.year AS TEXT) GLOB ?"
       " ORDER BY t.title_key = '', t.title_key DESC, t.artist_key, t.id LIMIT 5",
       {"*ac/dc*", "th?nder*", "*[[]rock]*", "*19*"}},
      {"an unknown sort is artist; no limit above the largest signed value", unknownSort,
       "SELECT C FROM tracks t" + artistOrder + " LIMIT 9223372036854775807", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BuiltQuery built = buildTrackQuery(c.query, "C");
    EXPECT_EQ(built.sql, c.sql);
    EXPECT_EQ(built.parameters, c.parameters);
  }
}

TEST(TrackQueryBuilder, OrdersEveryColumnWithEmptyValuesLast) {
  const struct {
    LibrarySort sort;
    bool descending;
    const char* clause;
  } cases[] = {
      {LibrarySort::artist, false, "t.artist_key = '', t.artist_key, t.title_key"},
      {LibrarySort::title, false, "t.title_key = '', t.title_key, t.artist_key"},
      {LibrarySort::genre, true, "t.genre_key = '', t.genre_key DESC, t.artist_key, t.title_key"},
      {LibrarySort::year, false, "t.year = 0, t.year, t.artist_key, t.title_key"},
      {LibrarySort::duration, true, "t.duration = 0, t.duration DESC, t.artist_key, t.title_key"},
      {LibrarySort::bpm, true, "t.bpm IS NULL, t.bpm DESC, t.artist_key, t.title_key"},
  };
  for (const auto& c : cases) EXPECT_EQ(orderByClause(c.sort, c.descending), c.clause);
}

TEST(TrackQueryBuilder, SplitsWordsAtSpaceTabLineFeedAndCarriageReturnOnly) {
  const auto words = splitWords("  a\tb\nc\rd\ve\ff  ");
  EXPECT_EQ(words, (std::vector<std::string_view>{"a", "b", "c", "d\ve\ff"}));
  EXPECT_TRUE(splitWords(" \t\r\n").empty());
  EXPECT_EQ(ftsMatchText("a* ?b"), "");
  EXPECT_EQ(filterPattern("Mix"), "*mix*");
  EXPECT_EQ(filterPattern("M[i]x*"), "m[[]i]x*");
}

// Eight tracks whose keys are easy to order by hand. Artist keys: asa, beyonce, daft punk,
// kraftwerk, nina, strasse, zed and one empty.
class TrackQueryTest : public fixtures::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    add("daft.mp3", tags("Daft Punk", "One More Time", "Discovery", "House", 2000, 320), 123.0);
    add("beyonce.mp3", tags("Beyonc\xc3\xa9", "Crazy in Love", "Dangerously", "R&B", 2003, 236), 99.0);
    add("loop.wav", tags("", "Untitled Loop", "", "", 0, 0), std::nullopt);
    add("asa.mp3", tags("\xc3\x85sa", "Love [Live]", "", "Deep House", 1995, 400), 124.5);
    add("zed_track.flac", tags("Zed", "", "", "Techno", 2019, 300), 140.0);
    add("kraftwerk.ogg", tags("Kraftwerk", "Das Model", "Die Mensch-Maschine", "Electro", 1978, 220), 125.0);
    add("strasse.mp3", tags("Stra\xc3\x9f" "e", "Say \"Hi\"", "", "Pop", 1919, 180), std::nullopt);
    add("nina.mp3", tags("Nina", "Bells", "", "", 0, 0), std::nullopt);
    ASSERT_TRUE(db().setMissing(4, true));
  }

  void add(const std::string& name, const TrackTags& trackTags, std::optional<double> bpm) {
    const std::int64_t id = LibraryTest::add(name, trackTags);
    if (!bpm) return;
    ASSERT_TRUE(db().storeAnalysis(id, bpm, {}));
  }

  std::vector<std::int64_t> ids(const LibraryQuery& query) {
    const auto tracks = db().query(query);
    EXPECT_TRUE(tracks) << tracks.error();
    std::vector<std::int64_t> found;
    if (!tracks) return found;
    for (const auto& track : *tracks) found.push_back(track.id);
    return found;
  }
};

TEST_F(TrackQueryTest, SearchWordsAndWildcards) {
  const struct {
    const char* text;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"", {4, 2, 1, 6, 8, 7, 5, 3}},
      {"love", {4, 2}},            // a word is a prefix in any field
      {"lov", {4, 2}},
      {"LOVE crazy", {2}},         // every word must match
      {"beyonce", {2}},            // the index drops accents
      {"crazy & love", {2}},       // a word with nothing to index does not stop the others
      {"r&b", {2}},
      {"\"Hi\"", {7}},             // a quote in a word is a quote, not syntax
      {"say hi", {7}},
      {"zed_track", {5}},          // the file name is searched too
      {"loo?", {3}},               // a wildcard word is a pattern anywhere in the folded fields
      {"K*WERK", {6}},
      {"nina?bells", {8}},         // ? and * span the line between two fields
      {"na*be", {8}},
      {"house d*y", {1}},          // a word and a wildcard word together
      {"nothing", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ids(search(c.text)), c.ids) << c.text;
}

TEST_F(TrackQueryTest, FieldFilters) {
  const struct {
    const char* what;
    LibraryQuery query;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {"artist substring, any case", {.artist = "DAFT"}, {1}},
      {"artist pattern is anchored", {.artist = "d*"}, {1}},
      {"artist pattern at the end", {.artist = "*d"}, {5}},
      {"artist without accents", {.artist = "strasse"}, {7}},
      {"title bracket is literal", {.title = "[live]"}, {4}},
      {"genre substring", {.genre = "house"}, {4, 1}},
      {"genre whole-key pattern", {.genre = "Ho?se"}, {1}},
      {"missing only", {.missingOnly = true}, {4}},
      {"year holding 19", {.year = "19"}, {4, 6, 7, 5}},
      {"year pattern", {.year = "19??"}, {4, 6, 7}},
      {"year holding 0 is never the year 0", {.year = "0"}, {2, 1, 5}},
      {"filters together", {.genre = "house", .year = "2*"}, {1}},
  };
  for (const auto& c : cases) EXPECT_EQ(ids(c.query), c.ids) << c.what;
}

TEST_F(TrackQueryTest, EverySortInBothDirectionsPutsEmptyValuesLast) {
  const struct {
    LibrarySort sort;
    bool descending;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {LibrarySort::artist, false, {4, 2, 1, 6, 8, 7, 5, 3}},
      {LibrarySort::artist, true, {5, 7, 8, 6, 1, 2, 4, 3}},
      {LibrarySort::title, false, {8, 2, 6, 4, 1, 7, 3, 5}},
      {LibrarySort::title, true, {3, 7, 1, 4, 6, 2, 8, 5}},
      {LibrarySort::genre, false, {4, 6, 1, 7, 2, 5, 3, 8}},
      {LibrarySort::genre, true, {5, 2, 7, 1, 6, 4, 3, 8}},
      {LibrarySort::year, false, {7, 6, 4, 1, 2, 5, 3, 8}},
      {LibrarySort::year, true, {5, 2, 1, 4, 6, 7, 3, 8}},
      {LibrarySort::duration, false, {7, 6, 2, 5, 1, 4, 3, 8}},
      {LibrarySort::duration, true, {4, 1, 5, 2, 6, 7, 3, 8}},
      {LibrarySort::bpm, false, {2, 1, 4, 6, 5, 3, 8, 7}},
      {LibrarySort::bpm, true, {5, 6, 4, 1, 2, 3, 8, 7}},
  };
  for (const auto& c : cases) {
    LibraryQuery query;
    query.sortColumn = c.sort;
    query.descending = c.descending;
    EXPECT_EQ(ids(query), c.ids) << static_cast<int>(c.sort) << (c.descending ? " descending" : "");
  }
}

TEST_F(TrackQueryTest, TheArtistViewIsReadFromAnIndexInBothDirections) {
  // Sorting a large library by artist would take many frames; an index in the view's exact
  // order lets the query stop at its limit. Both directions, or SQLite sorts in a slow way.
  for (const bool descending : {false, true}) {
    LibraryQuery query;
    query.descending = descending;
    const BuiltQuery built = buildTrackQuery(query, trackColumns());
    auto plan = db().connection().prepare("EXPLAIN QUERY PLAN " + built.sql).value();
    std::string steps;
    while (plan.step().value()) steps += plan.columnText(3) + "\n";
    EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
    EXPECT_NE(steps.find(descending ? "tracks_by_artist_view_descending" : "tracks_by_artist_view"),
              std::string::npos)
        << steps;
  }
}

TEST_F(TrackQueryTest, TheLimitCutsTheSortedRows) {
  EXPECT_EQ(ids({.limit = 3}), (std::vector<std::int64_t>{4, 2, 1}));
  EXPECT_EQ(ids({.limit = 0}), std::vector<std::int64_t>{});
  EXPECT_EQ(ids({.limit = std::numeric_limits<std::uint64_t>::max()}).size(), 8u);
}

TEST_F(TrackQueryTest, RowsCarryEveryField) {
  const auto tracks = db().query(search("kraftwerk")).value();
  ASSERT_EQ(tracks.size(), 1u);
  const api::LibraryTrack& track = tracks[0];
  EXPECT_EQ(track.path, "/music/kraftwerk.ogg");
  EXPECT_EQ(track.artist, "Kraftwerk");
  EXPECT_EQ(track.title, "Das Model");
  EXPECT_EQ(track.album, "Die Mensch-Maschine");
  EXPECT_EQ(track.genre, "Electro");
  EXPECT_EQ(track.year, 1978);
  EXPECT_EQ(track.duration, 220);
  EXPECT_FALSE(track.missing);
  EXPECT_EQ(track.cue, std::nullopt);
  EXPECT_EQ(track.bpm, 125.0);
  EXPECT_TRUE(track.analyzed);
}

TEST_F(TrackQueryTest, TheSearchIndexFollowsUpdatesAndDeletes) {
  ASSERT_TRUE(db().upsertTrack("/music/daft.mp3", {2, 2}, tags("Thomas", "One More Time"), Analysis::drop));
  EXPECT_EQ(ids(search("punk")), std::vector<std::int64_t>{});
  EXPECT_EQ(ids(search("thomas")), std::vector<std::int64_t>{1});
  ASSERT_TRUE(db().setCue(1, 4.0));  // an update of another column keeps the row findable
  EXPECT_EQ(ids(search("thomas")), std::vector<std::int64_t>{1});
  ASSERT_TRUE(db().deleteMissing());
  EXPECT_EQ(ids(search("love")), std::vector<std::int64_t>{2});
}

}  // namespace
}  // namespace zel::core::library
