#pragma once

// A LibraryQuery as one SELECT over `tracks` with text parameters. Plain search words go to the
// full-text index as quoted prefix terms (its tokenizer folds case and accents itself); words
// with the wildcards * or ? and the field filters are GLOB patterns over the folded key columns.
// Empty values sort last in both directions; ties go by artist, title and finally track id.
//
// Every plan below gives the same rows in the same order; they differ in what SQLite reads.
// Conditions tested track by track along the sort order are cheap while many tracks match and
// cost a frame many times over when few do, since the walk then reads the whole library; reading
// the tracks of a condition's index and sorting them costs in proportion to their number. So the
// conditions name sets of tracks read from indexes (track_set.h): when one of them is small its
// tracks are read and sorted; else the sort order is walked and each track is tested against the
// sets (their tracks in common, when there are several) before its row is read. A set that holds
// a large part of the library is left to its condition's test on the rows the walk reads.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library_query.h"
#include "core/api/library_sort.h"
#include "core/library/database_connection.h"
#include "core/library/track_set.h"

namespace zel::core::library {

enum class PlanKind : std::uint8_t {
  // The conditions as they are written, the search words through
  // "t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)".
  plain,
  // The tracks of one set are read and sorted; the other conditions are tested on their rows.
  readSet,
  // The sort index is walked, each track tested against one set, then against the conditions.
  walkSortOrder,
  // The tracks in every set, read before, listed in the query and sorted.
  readIds,
  // The sort index is walked, each track tested against the tracks in every set.
  walkIds,
};

struct QueryPlan {
  PlanKind kind = PlanKind::plain;
  std::size_t set = 0;  // readSet, walkSortOrder: the index of the set read or tested, in trackSets(query)
  std::shared_ptr<const TrackIdSet> ids = {};  // readIds, walkIds: the tracks in every set

  bool operator==(const QueryPlan&) const = default;
};

struct BuiltQuery {
  std::string sql;
  // walkIds: the first ? is this set, bound as a pointer; the parameters follow it.
  std::shared_ptr<const TrackIdSet> ids;
  std::vector<std::string> parameters;  // UTF-8, one per ? in order
};

BuiltQuery buildTrackQuery(const api::LibraryQuery& query, std::string_view columns, QueryPlan plan = {});

// The sets that the query's conditions name, in the order of the conditions: the search words,
// each wildcard word and the artist, title and genre filters (those with three characters in a
// row), missing only, the year filter.
std::vector<TrackSet> trackSets(const api::LibraryQuery& query);

// readSet of the smallest set when it has fewer than manyMatches tracks. Otherwise the sets that
// are not dense (denseMatches; a window's candidates: fewer than manyMatches), and the search
// words' in any case, are worth reading: none gives
// plain, one walkSortOrder; for more, whose tracks in common may be few however many each has,
// their tracks in common are read first: readIds when they are fewer than manyMatches, else
// walkIds. plain for a query without sets or rows. Counts each set's tracks as far as it needs.
std::expected<QueryPlan, std::string> chooseQueryPlan(DatabaseConnection& connection, const api::LibraryQuery& query);
// The number of tracks from which reading a set's tracks and sorting them costs more than walking
// the whole sort order; the largest track id stands for the number of tracks.
std::uint64_t manyMatches(std::int64_t largestTrackId);
// The number of tracks from which a set is cheaper tested on the rows of the walk than read.
std::uint64_t denseMatches(std::int64_t largestTrackId);

// Words are separated by space, tab, line feed and carriage return; the views point into `text`.
std::vector<std::string_view> splitWords(std::string_view text);
bool hasWildcard(std::string_view text);
// The folded text with "[" escaped as "[[]"; "*" and "?" stay wildcards.
std::string globPattern(std::string_view word);
// The word anywhere in the key.
std::string anywherePattern(std::string_view word);
// A filter with a wildcard matches the whole key; one without is a substring.
std::string filterPattern(std::string_view text);
// The MATCH expression of the text's words without wildcards; empty when there are none.
std::string ftsMatchText(std::string_view text);
// The ORDER BY terms before the final ", t.id".
std::string orderByClause(api::LibrarySort sortColumn, bool descending);

}  // namespace zel::core::library
