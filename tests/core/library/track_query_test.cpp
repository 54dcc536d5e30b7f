/*
 * Checks how a LibraryQuery and a QueryPlan become one SQL text with its parameters, how a plan is
 * chosen, and which tracks come back in which order. The builder is first tested on text alone,
 * then against eight tracks ordered by hand, then against 300 random ones, where each plan tried
 * must return the rows of the default plan. A plan may change what a query costs but not its
 * result, and the comparisons rest on that. The later tests cover the parts plans are made of: id
 * sets, trigram texts and windows, the threshold for many matches, and the SQL function that tests
 * search words. The ids in the expected lists follow the order in which the fixtures insert
 * tracks, so moving an insert changes them.
 */
#include "core/library/track_query.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "core/library/row_collectors.h"
#include "core/library/track_columns.h"
#include "tests/core/library/test_library.h"

namespace zel::core::library {
namespace {

using api::LibraryQuery;
using api::LibrarySort;
using fixtures::tags;

// Sets the text alone. The other fields keep their defaults, which the "empty" case below shows to
// be the artist sort, ascending, with a limit of 1000.
LibraryQuery search(std::string text) {
  LibraryQuery query;
  query.text = std::move(text);
  return query;
}

// The first term is 0 for a filled key and 1 for an empty one, so tracks without an artist come
// last. The id at the end makes the order total: tracks with equal keys keep one fixed sequence,
// and a limit cuts at the same row whichever plan runs.
const std::string artistOrder = " ORDER BY t.artist_key = '', t.artist_key, t.title_key, t.id";

// Needs no database, as the builder only writes text. The comparison is exact down to the order of
// the conditions, because parameters are bound by position and must line up with their question
// marks.
TEST(TrackQueryBuilder, TurnsQueriesIntoOneSelectWithTextParameters) {
  // Each filter takes another way to a pattern. "AC/DC" has no wildcard and is looked for
  // anywhere, as *ac/dc*. "Th?nder*" has some and stays anchored at both ends, as th?nder*. The
  // bracket of "[Rock]" would open a character class in GLOB, so it is written as the class [[]
  // and matches itself.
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
  // The sorts run from 0 to 5, so 9 names none of them.
  unknownSort.sortColumn = static_cast<LibrarySort>(9);
  // SQLite reads a limit as a signed 64-bit number, so this value has to be cut to
  // 9223372036854775807 before it goes into the text.
  unknownSort.limit = std::numeric_limits<std::uint64_t>::max();

  const QueryPlan walk{PlanKind::walkSortOrder};
  // The ids go in as 5, 3 and are expected in the SQL as (3, 5), so the set hands them out in
  // ascending order. finish() comes after the last add and before the set is read.
  auto common = std::make_shared<TrackIdSet>(1, 10);
  common->add(5);
  common->add(3);
  common->finish();
  const struct {
    const char* what;
    LibraryQuery query;
    std::string sql;
    // Texts only, in the order of their question marks. A condition that a plan puts in front
    // brings its text to the front too, so the year's walk has "*19*" twice: first for
    // year_matches, last for the GLOB on the year. The set for in_track_ids is not listed, because
    // it is bound as a pointer.
    std::vector<std::string> parameters;
    // The number in a plan is a zero-based index into the sets the query names. With the text
    // "beat" and the genre "House", 0 is the set of the search words and 1 that of the genre.
    // Among the five filters above, the year's set is 4, after artist, title, genre and missing.
    QueryPlan plan = {};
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
      {"walking the sort order tests each track against one set first", search("beat love*"),
       "SELECT C FROM tracks t WHERE search_matches(t.id, ?) AND t.any_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"\"beat\"*", "*love**"}, walk},
      {"walking with the year's set; a pattern without three letters in a row names no set", filters,
       "SELECT C FROM tracks t WHERE year_matches(t.id, ?)"
       " AND t.artist_key GLOB ? AND t.title_key GLOB ? AND t.genre_key GLOB ? AND t.missing = 1"
       " AND t.year != 0 AND CAST(t.year AS TEXT) GLOB ?"
       " ORDER BY t.title_key = '', t.title_key DESC, t.artist_key, t.id LIMIT 5",
       {"*19*", "*ac/dc*", "th?nder*", "*[[]rock]*", "*19*"}, QueryPlan{PlanKind::walkSortOrder, 4}},
      {"reading the set of a filter; the search words are tested as a set",
       LibraryQuery{.text = "beat", .genre = "House"},
       "SELECT C FROM tracks t WHERE t.id IN (SELECT rowid AS id FROM tracks_trigrams WHERE tracks_trigrams MATCH ?)"
       " AND search_matches(t.id, ?) AND t.genre_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"\"hou\" AND \"ous\" AND \"use\"", "\"beat\"*", "*house*"}, QueryPlan{PlanKind::readSet, 1}},
      {"reading the search words is the plain query", LibraryQuery{.text = "beat", .genre = "House"},
       "SELECT C FROM tracks t WHERE t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)"
       " AND t.genre_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"\"beat\"*", "*house*"}, QueryPlan{PlanKind::readSet, 0}},
      {"reading the tracks in every set", LibraryQuery{.text = "beat", .genre = "House"},
       "SELECT C FROM tracks t WHERE t.id IN (3, 5) AND t.genre_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"*house*"}, QueryPlan{PlanKind::readIds, 0, common}},
      {"walking with the tracks in every set", LibraryQuery{.text = "beat", .genre = "House"},
       "SELECT C FROM tracks t WHERE in_track_ids(t.id, ?) AND t.genre_key GLOB ?" + artistOrder + " LIMIT 1000",
       {"*house*"}, QueryPlan{PlanKind::walkIds, 0, common}},
      {"reading the missing tracks", LibraryQuery{.missingOnly = true},
       "SELECT C FROM tracks t WHERE t.id IN (SELECT id FROM tracks WHERE missing = 1) AND t.missing = 1" +
           artistOrder + " LIMIT 1000",
       {}, QueryPlan{PlanKind::readSet, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // "C" takes the place of the column list, which keeps the expected texts short and free of the
    // real columns.
    const BuiltQuery built = buildTrackQuery(c.query, "C", c.plan);
    EXPECT_EQ(built.sql, c.sql);
    EXPECT_EQ(built.parameters, c.parameters);
  }
}

// DESC belongs to the sorted column alone. The term for empty values in front and the tie-breaks
// behind stay ascending, so turning the sort round does not bring empty values to the top. An
// unknown year or duration is 0 but an unknown tempo is NULL, hence the different test for bpm.
// The clause ends before t.id, which buildTrackQuery adds.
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
  // Vertical tab and form feed do not separate, so the last word is five characters long: d,
  // vertical tab, e, form feed, f.
  const auto words = splitWords("  a\tb\nc\rd\ve\ff  ");
  EXPECT_EQ(words, (std::vector<std::string_view>{"a", "b", "c", "d\ve\ff"}));
  EXPECT_TRUE(splitWords(" \t\r\n").empty());
  // Words with a wildcard are left out of the full-text match, since they become GLOB conditions.
  // With no other word the text is empty, and the builder then writes no MATCH at all.
  EXPECT_EQ(ftsMatchText("a* ?b"), "");
  EXPECT_EQ(filterPattern("Mix"), "*mix*");
  // The star in the input makes this an anchored pattern, so no stars are put round it. Only the
  // opening bracket is escaped; a closing one without a class is an ordinary character to GLOB.
  EXPECT_EQ(filterPattern("M[i]x*"), "m[[]i]x*");
}

// Eight tracks whose keys are easy to order by hand. Artist keys: asa, beyonce, dune pilots,
// kraftwerk, nina, strasse, zed and one empty.
class TrackQueryTest : public fixtures::LibraryTest {
 protected:
  // The tracks get the ids 1 to 8 in the order of these calls, and the expected lists of the tests
  // use those numbers. Tracks 3 and 8 have no genre, year or duration, tracks 3, 7 and 8 no tempo,
  // and track 5 no title, which gives each sort something to put last.
  void SetUp() override {
    LibraryTest::SetUp();
    add("daft.mp3", tags("Dune Pilots", "One More Night", "Dreamy", "House", 2000, 320), 123.0);
    add("beyonce.mp3", tags("Beyonc\xc3\xa9", "Crazy in Love", "Dangerously", "R&B", 2003, 236), 99.0);
    add("loop.wav", tags("", "Untitled Loop", "", "", 0, 0), std::nullopt);
    add("asa.mp3", tags("\xc3\x85sa", "Love [Live]", "", "Deep House", 1995, 400), 124.5);
    add("zed_track.flac", tags("Zed", "", "", "Techno", 2019, 300), 140.0);
    add("kraftwerk.ogg", tags("Kraftwerk", "Das Model", "Die Mensch-Maschine", "Electro", 1978, 220), 125.0);
    // The literal is split before the "e" because e is a hex digit: written in one piece, the
    // escape \x9f would take it in and no longer fit a char.
    add("strasse.mp3", tags("Stra\xc3\x9f" "e", "Say \"Hi\"", "", "Pop", 1919, 180), std::nullopt);
    add("nina.mp3", tags("Nina", "Bells", "", "", 0, 0), std::nullopt);
    // Track 4 is the one added as asa.mp3. It stays in ordinary results and is the only match for
    // missingOnly.
    ASSERT_TRUE(db().setMissing(4, true));
  }

  // Hides the base class's add and stores an analysis only when there is a tempo, so bpm stays
  // NULL otherwise. A failed assertion here leaves this function but not SetUp, which goes on with
  // the next track.
  void add(const std::string& name, const TrackTags& trackTags, std::optional<double> bpm) {
    const std::int64_t id = LibraryTest::add(name, trackTags);
    if (!bpm) return;
    ASSERT_TRUE(db().storeAnalysis(id, bpm, {}));
  }

  // Runs the query the way the library does, with a plan chosen by db().query, and keeps the order
  // of the rows. A failed query gives an empty list but has already failed the expectation, so a
  // case that expects no rows cannot pass by error.
  std::vector<std::int64_t> ids(const LibraryQuery& query) {
    const auto tracks = db().query(query);
    EXPECT_TRUE(tracks) << tracks.error();
    std::vector<std::int64_t> found;
    if (!tracks) return found;
    for (const auto& track : *tracks) found.push_back(api::toNumber(track.id));
    return found;
  }

  // Returns SQLite's description of how it would run the statement, one step a line; column 3
  // holds the readable detail. The statement itself is not run, so its parameters can stay
  // unbound.
  std::string plan(const std::string& sql) {
    auto explained = db().connection().prepare("EXPLAIN QUERY PLAN " + sql).value();
    std::string steps;
    while (explained.step().value()) steps += explained.columnText(3) + "\n";
    return steps;
  }
};

// The lists are compared in order, and the order is the default artist sort. "love" gives 4 before
// 2 because the key asa comes before beyonce, although track 2 was added first.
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
      {"artist substring, any case", {.artist = "DUNE"}, {1}},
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

// The empty values at the end keep one order in both directions. Tracks 3 and 8 both lack a year,
// and the tie-break is the plain artist key, where an empty text sorts before "nina": 3, then 8.
// For bpm track 7 follows, as "strasse" comes after "nina".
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

TEST_F(TrackQueryTest, EverySortIsReadFromItsIndexInBothDirections) {
  // Sorting a large library would take many frames; an index in each sort's exact order lets the
  // query stop at its limit. Both directions, or SQLite sorts in a slow way. Walking the sort
  // order for a search or a filter takes the same index.
  const char* const indexes[] = {"tracks_by_artist_view", "tracks_by_title_view", "tracks_by_genre_view",
                                 "tracks_by_year_view",   "tracks_by_duration_view", "tracks_by_bpm_view"};
  const LibraryQuery queries[] = {
      {}, search("love"), search("lov*e"), {.artist = "d*"}, {.genre = "house"}, {.missingOnly = true}, {.year = "19"},
  };
  // The number is both the value of the sort and the position in `indexes`, so the two must stay
  // in the same order.
  for (int sort = 0; sort < 6; ++sort) {
    for (const bool descending : {false, true}) {
      // Taken by value, because the sort and direction are written into the copy.
      for (LibraryQuery query : queries) {
        query.sortColumn = static_cast<LibrarySort>(sort);
        query.descending = descending;
        const BuiltQuery built = buildTrackQuery(query, trackColumns(), QueryPlan{PlanKind::walkSortOrder});
        const std::string steps = plan(built.sql);
        const std::string index = std::string(indexes[sort]) + (descending ? "_descending" : "");
        // Only the first step is compared, as steps for the subqueries may follow it. SCAN with an
        // index means reading it from one end, in its order. Without a line break, find gives
        // npos, which wraps to 0 when 1 is added, and the empty text fails the comparison.
        EXPECT_EQ(steps.substr(0, steps.find('\n') + 1), "SCAN t USING INDEX " + index + "\n") << built.sql;
      }
    }
  }
}

TEST_F(TrackQueryTest, ReadingASetLooksUpItsTracksById) {
  // The sets of search words, of a pattern, of missing tracks and of years: their tracks drive the
  // query and are sorted, whatever the sort.
  const LibraryQuery queries[] = {search("love"), search("lov*e"), {.genre = "house"}, {.missingOnly = true},
                                  {.year = "19"}};
  for (LibraryQuery query : queries) {
    for (int sort = 0; sort < 6; ++sort) {
      query.sortColumn = static_cast<LibrarySort>(sort);
      // Set 0 exists for each of these queries, since each names at least one set.
      const BuiltQuery built = buildTrackQuery(query, trackColumns(), QueryPlan{PlanKind::readSet, 0});
      const std::string steps = plan(built.sql);
      // The lookup by rowid shows that the set's ids lead and the tracks are fetched one by one. A
      // scan here would mean that the whole table is read and the set saves nothing.
      EXPECT_EQ(steps.substr(0, steps.find('\n') + 1), "SEARCH t USING INTEGER PRIMARY KEY (rowid=?)\n")
          << built.sql;
      // The ids do not come in the order of the sort, so the matches have to be sorted afterwards.
      // That is cheap for a small set only, and is why large ones are walked instead.
      EXPECT_NE(steps.find("USE TEMP B-TREE FOR ORDER BY"), std::string::npos) << built.sql;
    }
  }
}

TEST_F(TrackQueryTest, TheLimitCutsTheSortedRows) {
  EXPECT_EQ(ids({.limit = 3}), (std::vector<std::int64_t>{4, 2, 1}));
  EXPECT_EQ(ids({.limit = 0}), std::vector<std::int64_t>{});
  // A limit above the signed range must act as no limit. Passed on as a negative number it would
  // do the same in SQLite, so the cut to the largest value is checked on the text in the builder's
  // test.
  EXPECT_EQ(ids({.limit = std::numeric_limits<std::uint64_t>::max()}).size(), 8u);
  // Two matches among eight tracks are many: the sort order is walked, and stops at the limit.
  ASSERT_EQ(chooseQueryPlan(db().connection(), {.text = "love", .limit = 1}).value(),
            QueryPlan{PlanKind::walkSortOrder});
  // Walking by artist meets asa (4) first and stops there. In the descending walk below, beyonce
  // comes before asa, so the one row is track 2.
  EXPECT_EQ(ids({.text = "love", .limit = 1}), std::vector<std::int64_t>{4});
  EXPECT_EQ(ids({.text = "love", .descending = true, .limit = 1}), std::vector<std::int64_t>{2});
  EXPECT_EQ(ids({.text = "love", .limit = 0}), std::vector<std::int64_t>{});
}

// Uses a track with all its tags and a tempo, so a column read from the wrong place shows up as a
// wrong value. The cue is the one field left unset and must come back as none rather than 0.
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
  // True because add stored an analysis together with the tempo.
  EXPECT_TRUE(track.analyzed);
}

TEST_F(TrackQueryTest, TheSearchIndexFollowsUpdatesAndDeletes) {
  // The path is that of track 1, so its row is updated and keeps its id. The old artist's words
  // must leave the index, or "pilots" would still find the track.
  ASSERT_TRUE(db().upsertTrack("/music/daft.mp3", {2, 2}, tags("Thomas", "One More Night"), Analysis::drop));
  EXPECT_EQ(ids(search("pilots")), std::vector<std::int64_t>{});
  EXPECT_EQ(ids(search("thomas")), std::vector<std::int64_t>{1});
  ASSERT_TRUE(db().setCue(1, 4.0));  // an update of another column keeps the row findable
  EXPECT_EQ(ids(search("thomas")), std::vector<std::int64_t>{1});
  // Removes track 4, the only missing one, and with it one of the two matches for "love".
  ASSERT_TRUE(db().deleteMissing());
  EXPECT_EQ(ids(search("love")), std::vector<std::int64_t>{2});
}

// Three hundred tracks drawn from a few values each, so that every sort meets long runs of
// equal keys, empty values and the tie-breaks down to the id, and every pattern many near misses.
class QueryPlanTest : public fixtures::LibraryTest {
 protected:
  // Fills the library by drawing each field on its own. The few distinct values give long runs of
  // ties, and the variants of "alpha" differ only in case or accent, so they meet as equal keys.
  void SetUp() override {
    LibraryTest::SetUp();
    const char* const artists[] = {"", "Alpha", "alpha", "\xc3\x85lpha", "Beta", "Zed", "Gamma Ray", "[X] \"Q\""};
    const char* const titles[] = {"", "Mix", "Original Mix", "Ray of Light", "Alpha Beta", "Zulu", "Love [Live]"};
    const char* const albums[] = {"", "Mixes", "\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1"};  // Αθήνα
    const char* const genres[] = {"", "House", "house", "Techno", "Deep House"};
    const std::int32_t years[] = {0, 1999, 2005, 1919, -5};
    const double durations[] = {0, 200, 200.5};
    const std::optional<double> tempos[] = {std::nullopt, 120.0, 128.5};
    // The fixed seed gives the same sequence of numbers on each run, so a plan that fails on some
    // combination fails on it again.
    std::mt19937 random(7);
    const auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    // One transaction for all the inserts; otherwise SQLite would commit each statement by itself.
    ASSERT_TRUE(db().connection().exec("BEGIN"));
    for (int i = 0; i < 300; ++i) {
      // The number in the file name is searchable. "track250" finds a single track, while "track1"
      // is a prefix of 111 names: 1, 10 to 19 and 100 to 199.
      const std::int64_t id = add("track" + std::to_string(i) + ".mp3", tags(pick(artists), pick(titles), pick(albums),
                                                                           pick(genres), pick(years), pick(durations)));
      if (const auto bpm = pick(tempos)) {
        ASSERT_TRUE(db().storeAnalysis(id, bpm, {}));
      }
      // True for 5, 102, 199 and 296. Four missing tracks are few enough for the plan test below,
      // where many begins at 11.
      if (i % 97 == 5) {
        ASSERT_TRUE(db().setMissing(id, true));
      }
    }
    ASSERT_TRUE(db().connection().exec("COMMIT"));
  }

  // Runs the query with the plan it is given, passing by the choice that db().query makes, so that
  // plans which would not be chosen are tested too.
  std::vector<std::int64_t> run(const LibraryQuery& query, const QueryPlan& plan) {
    const BuiltQuery built = buildTrackQuery(query, trackColumns(), plan);
    auto statement = db().connection().prepare(built.sql).value();
    int next = 1;
    // SQLite numbers parameters from 1, and the set's question mark stands before those of the
    // texts, so the pointer is bound first. It stays valid while the statement reads rows, because
    // `built` holds the set and is destroyed after the statement.
    if (built.ids) statement.bindPointer(next++, const_cast<TrackIdSet*>(built.ids.get()), TrackIdSet::pointerType);
    for (const std::string& parameter : built.parameters) statement.bindText(next++, parameter);
    const auto tracks = collectTracks(statement, readTrackRow);
    EXPECT_TRUE(tracks) << tracks.error();
    std::vector<std::int64_t> found;
    for (const auto& track : tracks.value_or(std::vector<api::LibraryTrack>{})) found.push_back(api::toNumber(track.id));
    return found;
  }
};

// The default plan is the reference, and the lists must agree in order as well as in content. Each
// query runs in six sorts, two directions and two limits, with each set it names as the one that
// leads.
TEST_F(QueryPlanTest, EveryPlanGivesTheRowsOfThePlainQuery) {
  const LibraryQuery queries[] = {
      search("alpha"), search("a"), search("MIX"), search("original mix"), search("ray"), search("track1"),
      search("nothing"),
      // Wildcard words: anywhere, spanning the lines between fields, with brackets and quotes,
      // without three letters in a row, finding nothing.
      search("*mix*"), search("al*ha"), search("A?PHA"), search("mix??house"), search("ray*light"),
      search("[live]*"), search("\"q\"*"), search("*\xce\xb8\xce\xae\xce\xbd*"), search("a?b"), search("*qqq*"),
      search("alpha zu*"), search("x ho*se"),
      // Windows of patterns without three letters in a row: the trigrams their first letters
      // begin, few or (digits) more than the window reads, with quotes, and matching nothing.
      // At the end of any_key (the file name's "p3") a pair of letters has no trigram after it.
      search("*a?p*"), search("*l?g*"), search("*1?3*"), search("*\"?\"*"), search("*q?q*"), search("mi?*"),
      search("*p3*"),
      // Filters, alone and together, with words and with missing only.
      {.artist = "alpha"}, {.artist = "Alp*"}, {.artist = "*ha"}, {.artist = "[x]"}, {.artist = "\"q\""},
      {.title = "ray of"}, {.title = "*mix"}, {.genre = "house"}, {.genre = "ho?se"}, {.genre = "tech"},
      {.artist = "z"}, {.artist = "[x"}, {.artist = "ze*"}, {.title = "mi"}, {.title = "?u"}, {.genre = "ho"},
      {.genre = "qz"}, {.genre = "se"}, {.genre = "e"},
      // Genres of one letter: read from the genre index by their own pattern, escapes and all.
      {.genre = "q"}, {.genre = "H*"}, {.genre = "[x"}, {.genre = "?"}, {.genre = "*"}, {.genre = "e", .year = "19"},
      {.year = "19"}, {.year = "199?"}, {.year = "0"}, {.year = "5"}, {.year = "-*"}, {.year = "18"},
      {.missingOnly = true}, {.genre = "house", .year = "19"}, {.text = "a", .genre = "house"},
      {.text = "alpha", .missingOnly = true}, {.text = "mix*", .artist = "beta", .title = "mix", .year = "2*"},
  };
  for (const LibraryQuery& base : queries) {
    // Taken once for each query, as the sort and the limit change only the order and the number of
    // rows, not which tracks match.
    const std::vector<TrackSet> sets = trackSets(base);
    // The tracks in every set, as the plan that reads them first finds them.
    std::shared_ptr<TrackIdSet> common;
    // Builds the intersection: the first set is kept and then narrowed by each later one. It stays
    // null for a query that names no set, and the plans that need common ids are then left out.
    for (const TrackSet& set : sets) {
      auto read = readTrackSet(db().connection(), set).value();
      if (common)
        common->keepOnly(*read);
      else
        common = read;
    }
    for (int sort = 0; sort < 6; ++sort) {
      for (const bool descending : {false, true}) {
        // 1000 is more than the 300 tracks, so it shows all matches. 7 cuts inside a run of equal
        // keys, where a plan that breaks ties in another way would return other tracks.
        for (const std::uint64_t limit : {1000u, 7u}) {
          LibraryQuery query = base;
          query.sortColumn = static_cast<LibrarySort>(sort);
          query.descending = descending;
          query.limit = limit;
          SCOPED_TRACE("text " + query.text + " artist " + query.artist + " title " + query.title + " genre " +
                       query.genre + " year " + query.year + (query.missingOnly ? " missing" : "") + " sort " +
                       std::to_string(sort) + (descending ? " descending" : "") + " limit " + std::to_string(limit));
          const auto plain = run(query, QueryPlan{});
          for (std::size_t set = 0; set < sets.size(); ++set) {
            // A plan that reads a filter's set must still test the search words on each of its
            // tracks, or it would return too many rows here.
            EXPECT_EQ(run(query, QueryPlan{PlanKind::readSet, set}), plain) << "reading set " << set;
            // The search words, the first set, have no other test than their set's.
            if (set == 0 || sets[0].kind != TrackSetKind::searchWords) {
              EXPECT_EQ(run(query, QueryPlan{PlanKind::walkSortOrder, set}), plain) << "walking with set " << set;
            }
          }
          if (common) {
            EXPECT_EQ(run(query, QueryPlan{PlanKind::readIds, 0, common}), plain) << "reading the common tracks";
            EXPECT_EQ(run(query, QueryPlan{PlanKind::walkIds, 0, common}), plain) << "walking with the common tracks";
          }
          // The same query by the ordinary way, which covers the choice of the plan and the
          // binding done outside this test.
          const auto tracks = db().query(query).value();
          std::vector<std::int64_t> queried;
          for (const auto& track : tracks) queried.push_back(api::toNumber(track.id));
          EXPECT_EQ(queried, plain) << "the plan chosen";
        }
      }
    }
  }
}

// Checks the choice itself; that each plan gives the right rows is the test above. "track250" has
// one match and is read, while "zulu" is one title in seven, about 43 tracks, and is walked. The
// artist "zed" and the title "zulu" each have many matches, but together about 300 / 56, or 5, so
// the common ids are read.
TEST_F(QueryPlanTest, TheSmallestSetIsReadAndOnlyManyMatchesWalkTheSortOrder) {
  // 300 tracks: walking them all costs as much as reading 11 matches.
  ASSERT_EQ(manyMatches(300), 11u);
  const QueryPlan walk{PlanKind::walkSortOrder};
  auto common = std::make_shared<TrackIdSet>(1, 10);
  common->add(5);
  common->add(3);
  common->finish();
  const struct {
    const char* what;
    LibraryQuery query;
    QueryPlan plan;
  } cases[] = {
      {"nearly every track", {.text = "a"}, walk},
      {"one track in seven", {.text = "zulu"}, walk},
      {"one track", {.text = "track250"}, QueryPlan{PlanKind::readSet, 0}},
      {"one track, whatever the limit", {.text = "track250", .limit = 1}, QueryPlan{PlanKind::readSet, 0}},
      {"a wildcard word that one track holds", {.text = "*ack250*"}, QueryPlan{PlanKind::readSet, 0}},
      {"a wildcard word without three letters in a row names no set", {.text = "a a*"}, walk},
      {"the smaller of two sets", {.text = "a *ack250*"}, QueryPlan{PlanKind::readSet, 1}},
      {"a dense set is tested on the rows", {.genre = "house"}, QueryPlan{}},
      {"a dense set beside the search words", {.text = "a", .genre = "house"}, walk},
      {"a large set that is not dense", {.year = "2005"}, QueryPlan{PlanKind::walkSortOrder, 0}},
      {"many in each of two sets and in common", {.text = "a", .genre = "techno"}, QueryPlan{PlanKind::walkIds}},
      {"many in each of two sets, few in common", {.artist = "zed", .title = "zulu"}, QueryPlan{PlanKind::readIds}},
      {"the few missing tracks", {.text = "a", .missingOnly = true}, QueryPlan{PlanKind::readSet, 1}},
      {"a year no track has", {.year = "18"}, QueryPlan{PlanKind::readSet, 0}},
      {"a wildcard word without three letters in a row that no track holds", {.text = "*q?q*"},
       QueryPlan{PlanKind::readSet, 0}},
      {"a genre of two letters that no track has", {.genre = "qz"}, QueryPlan{PlanKind::readSet, 0}},
      {"a window of many candidates is left to the rows", {.genre = "te"}, QueryPlan{}},
      {"a window whose first letter begins many trigrams names every track", {.text = "*1?3*"}, QueryPlan{}},
      {"a genre of one letter that no track has", {.genre = "q"}, QueryPlan{PlanKind::readSet, 0}},
      {"a genre of one letter that most tracks have is tested on the rows", {.genre = "e"}, QueryPlan{}},
      {"no sets", {.artist = "*"}, QueryPlan{}},
      {"no words", {}, QueryPlan{}},
      {"no rows asked for", {.text = "a", .limit = 0}, QueryPlan{}},
  };
  for (const auto& c : cases) {
    const QueryPlan plan = chooseQueryPlan(db().connection(), c.query).value();
    // The fields are compared one by one because the expected plans carry no ids. Which ids were
    // found is not compared, only that a plan holds them exactly when its kind uses them.
    EXPECT_EQ(plan.kind, c.plan.kind) << c.what;
    EXPECT_EQ(plan.set, c.plan.set) << c.what;
    EXPECT_EQ(plan.ids != nullptr, plan.kind == PlanKind::readIds || plan.kind == PlanKind::walkIds) << c.what;
  }
}

// The range given to the constructor decides the form: 1 to 200 is narrow enough for bits, while a
// range up to the largest id is kept as a list. keepOnly must work for either form on either side.
TEST(TrackIdSet, KeepsTheIdsInCommonAsBitsOrAsAList) {
  const auto make = [](std::int64_t first, std::int64_t last, std::vector<std::int64_t> ids) {
    TrackIdSet set(first, last);
    for (const std::int64_t id : ids) set.add(id);
    // Closes the set after the last add. The ids come unsorted and one of them twice, and the
    // result must still be ascending and count the repeated id once.
    set.finish();
    return set;
  };
  // With -5 as the first id, the width of the range no longer fits a signed 64-bit number, so it
  // cannot be found by plain subtraction.
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  const struct {
    const char* what;
    TrackIdSet set;
    TrackIdSet other;
    std::vector<std::int64_t> common;
  } cases[] = {
      {"bits and bits", make(1, 200, {1, 64, 65, 200, 7}), make(1, 200, {7, 65, 199, 200}), {7, 65, 200}},
      {"bits and a list", make(1, 200, {1, 64, 65, 200}), make(1, largest, {64, 200, largest}), {64, 200}},
      {"a list and bits", make(-5, largest, {-5, 3, 3, largest}), make(-5, 10, {3, 4}), {3}},
      {"nothing in common", make(1, 10, {1, 2}), make(1, 10, {3}), {}},
  };
  for (const auto& c : cases) {
    // A copy, because keepOnly changes the set it is called on and the cases are const.
    TrackIdSet set = c.set;
    set.keepOnly(c.other);
    EXPECT_EQ(set.ascending(), c.common) << c.what;
    EXPECT_EQ(set.size(), c.common.size()) << c.what;
  }
}

// The text finds candidates, not matches: "ab?cde*f" asks for "cde" alone and says nothing of the
// rest. That is why the builder keeps the GLOB condition beside it. An empty result means that the
// pattern gives the trigram index nothing to look up.
TEST(TrigramMatchText, TakesEveryThreeCharactersInARowOfEachLiteralPart) {
  const struct {
    std::string folded;
    std::string match;
  } cases[] = {
      {"kalo", "\"kal\" AND \"alo\""},
      {"*house*", "\"hou\" AND \"ous\" AND \"use\""},
      {"ra*to", ""},                                   // no part of three
      {"ab?cde*f", "\"cde\""},
      {"aaaaa", "\"aaa\""},                            // each once
      {"a\"bc", "\"a\"\"b\" AND \"\"\"bc\""},            // quotes doubled
      {"[l]", "\"[l]\""},
      {"\xce\xb8\xce\xae\xce\xbd", "\"\xce\xb8\xce\xae\xce\xbd\""},  // characters, not bytes
      {"ab\xff", ""},                                // not UTF-8
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trigramMatchText(c.folded), c.match) << c.folded;
}

TEST(TrigramWindow, TakesThreeCharactersInARowThatEveryMatchingKeyHolds) {
  const struct {
    std::string folded;
    // How many characters a key is sure to have after the part the pattern matches. With 1, "*qz*"
    // can rely on a third character and gives "qz?"; with 0 the key might end there, and a window
    // would lose that track.
    std::size_t tail;
    std::string window;
  } cases[] = {
      {"*q?q*", 0, "q?q"},
      {"*qz*", 0, ""},  // any_key may end with qz
      {"*qz*", 1, "qz?"},
      {"*q*", 1, ""},
      {"*q*", 2, "q??"},
      {"?a?b", 0, "a?b"},
      {"a?b*cd", 0, "a?b"},
      {"a*bc", 0, "a??"},          // past the star the key holds b and c
      {"x?y*zw", 1, "zw?"},        // two letters first are taken before one
      {"*[x*", 2, "x??"},          // never a "[" first
      {"*x[*", 2, "x[[]?"},        // escaped
      {"*\xce\xb8\xce\xae*", 1, "\xce\xb8\xce\xae?"},  // characters, not bytes
      {"??", 2, ""},
      {"ab\xff", 2, ""},          // not UTF-8
      {"", 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trigramWindow(c.folded, c.tail), c.window) << c.folded << " " << c.tail;
}

// The expected values are the largest id divided by 30, rounded down, plus 1: 100000 gives 3333 +
// 1, and 29 gives 0 + 1. The result is at least 1, even for an empty library, and dividing before
// adding keeps the largest id from overflowing.
TEST(ManyMatches, IsTheCostOfWalkingEveryTrackInMatchesRead) {
  const struct {
    std::int64_t largestId;
    std::uint64_t many;
  } cases[] = {
      {100'000, 3334},
      {300, 11},
      {30, 2},
      {29, 1},
      {0, 1},  // an empty library
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() / 30 + 1},
  };
  for (const auto& c : cases) EXPECT_EQ(manyMatches(c.largestId), c.many) << c.largestId;
}

using SearchFunctionTest = fixtures::LibraryTest;

TEST_F(SearchFunctionTest, FindsTheMatchesWhereverTheirIdsLie) {
  // Ids close together are kept as bits, ids far apart as a list; ids can be negative.
  const struct {
    // In ascending order, since the list is compared directly with rows sorted by id. The misses
    // sit mostly right beside the hits, where a set that is off by one would let them in.
    std::vector<std::int64_t> hits;
    std::vector<std::int64_t> misses;
  } cases[] = {
      {{1, 2, 3, 64, 65}, {4, 63, 66, 200}},
      {{-70, -5, 3}, {-71, -6, 0, 4}},
      {{7}, {6, 8}},
      {{1, 1'000'000, std::numeric_limits<std::int64_t>::max()}, {2, 999'999, -1}},
      {{std::numeric_limits<std::int64_t>::min(), 0}, {-1, 1}},
      {{}, {1, 2}},
  };
  for (const auto& c : cases) {
    // Clears the rows of the case before, and the search index has to follow, or their words would
    // still match.
    ASSERT_TRUE(db().connection().exec("DELETE FROM tracks"));
    const auto insert = [&](std::int64_t id, const char* word) {
      // Written as SQL because the test picks the ids itself, negative and extreme ones included.
      // The word goes into the artist, and the folded keys stay empty as search_matches looks in
      // the full-text index.
      ASSERT_TRUE(db().connection().exec(
          "INSERT INTO tracks (id, path, file_name, modified, size, artist, title, album, genre, year, duration,"
          " artist_key, title_key, genre_key, any_key) VALUES (" +
          std::to_string(id) + ", '/music/" + std::to_string(id) + "', 'x', 0, 0, '" + word +
          "', '', '', '', 0, 0, '', '', '', '')"));
    };
    for (const std::int64_t id : c.hits) insert(id, "hit");
    for (const std::int64_t id : c.misses) insert(id, "miss");
    // The quotes and the star are the form the builder gives a word, so this asks for words that
    // begin with "hit".
    auto statement =
        db().connection().prepare("SELECT t.id FROM tracks t WHERE search_matches(t.id, '\"hit\"*') ORDER BY t.id")
            .value();
    EXPECT_EQ(collectIds(statement).value(), c.hits);
  }
}

TEST_F(SearchFunctionTest, FailsAsTheFullTextIndexDoes) {
  // The builder quotes every word, so this needs a MATCH text written by hand.
  add("a.mp3", tags("A", "a"));
  // AND without quotes is an operator in FTS5 and has nothing on either side here. Both statements
  // must fail with the same message, so that a plan which calls the function reports a bad text as
  // the plain query does.
  for (const char* sql : {"SELECT count(*) FROM tracks t WHERE search_matches(t.id, 'AND')",
                          "SELECT count(*) FROM tracks t WHERE t.id IN (SELECT rowid FROM tracks_search"
                          " WHERE tracks_search MATCH 'AND')"}) {
    // Preparing succeeds, since the match text is parsed only when the statement runs.
    auto statement = db().connection().prepare(sql).value();
    const auto stepped = statement.step();
    // Stops the test when the step succeeds, because there would be no error to read on the next
    // line.
    ASSERT_FALSE(stepped) << sql;
    EXPECT_EQ(stepped.error(), "database query failed: fts5: syntax error near \"AND\"") << sql;
  }
}

}  // namespace
}  // namespace zel::core::library
