#pragma once

// The sets of tracks that the conditions of a query name, each read from an index:
// - the tracks that the search words find (the full-text index);
// - the candidates of a wildcard word or of a field filter: the tracks whose any_key holds every
//   three characters in a row of the pattern's literal parts (the trigram index). A superset of
//   the matches, which the condition's own GLOB then narrows;
// - the tracks of the years that a year filter matches (the year index, one seek per year);
// - the missing tracks (their own index).
// The track query reads the smallest set, or walks the sort order and tests each track against
// every set; the SQL functions below test one track id against one set.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/library/database_connection.h"

namespace zel::core::library {

enum class TrackSetKind : std::uint8_t { searchWords, patternCandidates, years, missing };

struct TrackSet {
  TrackSetKind kind = TrackSetKind::searchWords;
  // The MATCH text of the search words or of the trigrams, or the year filter's GLOB pattern;
  // empty for the missing tracks, whose SELECT takes none.
  std::string parameter;
};

// The SELECT of the set's track ids; one ? for the parameter, none for the missing tracks.
std::string_view trackSetSelect(TrackSetKind kind);
// The SQL function that is true when the track id is in the set: "<name>(t.id, ?)", the ? bound
// to the parameter (to the empty text for the missing tracks).
std::string_view trackSetFunction(TrackSetKind kind);
// The set's number of tracks, counted no further than `upTo`.
std::expected<std::uint64_t, std::string> countTrackSet(DatabaseConnection& connection, const TrackSet& set,
                                                        std::uint64_t upTo);
// Adds the set functions to the connection. Each reads its set once per run of a statement and
// keeps the ids.
std::expected<void, std::string> addTrackSetFunctions(DatabaseConnection& connection);

// The trigram MATCH text of a folded GLOB pattern without escapes: every three characters in a
// row of each literal part (the text between * and ?) joined by AND. Empty when no part has
// three characters, or the text is not valid UTF-8: then the index cannot narrow the pattern.
std::string trigramMatchText(std::string_view folded);

}  // namespace zel::core::library
