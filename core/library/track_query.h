#pragma once

// A LibraryQuery as one SELECT over `tracks` with text parameters. Plain search words go to the
// full-text index as quoted prefix terms (its tokenizer folds case and accents itself); words
// with the wildcards * or ? and the field filters are GLOB patterns over the folded key columns.
// Empty values sort last in both directions; ties go by artist, title and finally track id.
//
// A search of full-text words alone runs in one of two ways with the same rows in the same order.
// Few matches are read through the full-text index and sorted. Many matches would make that sort
// take many frames, so the query walks the index of the sort instead and tests each track
// against the set of matches, stopping at the limit.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/library_query.h"
#include "core/api/library_sort.h"
#include "core/library/database_connection.h"

namespace zel::core::library {

enum class MatchPlan : std::uint8_t {
  // "t.id IN (SELECT rowid FROM tracks_search WHERE tracks_search MATCH ?)": the matches drive.
  readMatches,
  // "search_matches(t.id, ?)": the sort index drives, each track tested against the matches.
  walkSortOrder,
};

struct BuiltQuery {
  std::string sql;
  std::vector<std::string> parameters;  // UTF-8, one per ? in order
};

BuiltQuery buildTrackQuery(const api::LibraryQuery& query, std::string_view columns,
                           MatchPlan plan = MatchPlan::readMatches);

// walkSortOrder when the query's only condition is its full-text words and they match at least
// manyMatches tracks; asks the full-text index how many, up to that number.
std::expected<MatchPlan, std::string> chooseMatchPlan(DatabaseConnection& connection, const api::LibraryQuery& query);
// The number of matches from which walking the whole sort order costs no more than reading the
// matches; the largest track id stands for the number of tracks.
std::uint64_t manyMatches(std::int64_t largestTrackId);
// Adds search_matches(id, match) to the connection: true when the MATCH text `match` finds the
// track `id`. It asks the full-text index once per statement run and keeps the set of ids.
std::expected<void, std::string> addSearchFunction(DatabaseConnection& connection);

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
